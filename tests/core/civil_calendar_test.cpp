#include "hayamiru/core/civil_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hayamiru::core {
namespace {

struct KnownDay {
  std::int64_t days;
  CivilDate date;
};

// Day numbers as other calendar software counts from 30 December 1899.
const KnownDay kKnownDays[] = {
    {0, {1899, 12, 30}},   {-1, {1899, 12, 29}},     {1, {1899, 12, 31}},
    {2, {1900, 1, 1}},     {60, {1900, 2, 28}},      {61, {1900, 3, 1}},
    {36526, {2000, 1, 1}}, {36585, {2000, 2, 29}},   {45351, {2024, 2, 29}},
    {45387, {2024, 4, 5}}, {-109512, {1600, 2, 29}}, {-115858, {1582, 10, 15}},
    {-693593, {1, 1, 1}},  {-693594, {0, 12, 31}},   {2958465, {9999, 12, 31}},
    {73110, {2100, 3, 1}}, {73109, {2100, 2, 28}},   {-693959, {0, 1, 1}},
};

TEST(CivilCalendar, KnownDaysInBothDirections) {
  for (const KnownDay& known : kKnownDays) {
    SCOPED_TRACE(known.days);
    EXPECT_EQ(civilFromDays(known.days), known.date);
    EXPECT_EQ(daysFromCivil(known.date.year, known.date.month, known.date.day), known.days);
  }
}

// Each day follows the previous one: the next day of the month, or the first of the next
// month. Together with the known days this pins every month length of twelve millennia.
TEST(CivilCalendar, ConsecutiveDaysAreConsecutiveDates) {
  CivilDate previous = civilFromDays(-800'001);
  for (std::int64_t day = -800'000; day <= 3'700'000; ++day) {
    const CivilDate date = civilFromDays(day);
    const bool nextDay =
        date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    const bool nextMonth = date.day == 1 && previous.day >= 28 &&
                           ((date.year == previous.year && date.month == previous.month + 1) ||
                            (date.year == previous.year + 1 && date.month == 1 &&
                             previous.month == 12 && previous.day == 31));
    ASSERT_TRUE(nextDay || nextMonth) << "day " << day;
    ASSERT_EQ(daysFromCivil(date.year, date.month, date.day), day);
    previous = date;
  }
}

TEST(CivilCalendar, FarDaysRoundTrip) {
  for (std::int64_t day = -50'000'000'000; day <= 50'000'000'000; day += 9'876'543) {
    const CivilDate date = civilFromDays(day);
    ASSERT_GE(date.month, 1);
    ASSERT_LE(date.month, 12);
    ASSERT_EQ(daysFromCivil(date.year, date.month, date.day), day);
  }
}

}  // namespace
}  // namespace hayamiru::core
