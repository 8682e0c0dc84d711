/*
 * Checks that times held as fractional day counts keep their exact millisecond. Whole-millisecond
 * counts go through daysFromMilliseconds and back through millisecondsFromDays, over dense, random
 * and power-of-two ranges. Separate tables fix how halves round and what values without a count
 * give. The last tests turn local dates and times into day counts, then compare these with known
 * numbers or render them back to text.
 */
#include "hayamiru/core/time_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "hayamiru/core/civil_calendar.h"
#include "hayamiru/core/time_text.h"

namespace hayamiru::core {
namespace {

constexpr std::int64_t kTwoTo62 = std::int64_t{1} << 62;

void expectRoundTrip(std::int64_t milliseconds) {
  // ASSERT_EQ leaves only this helper, so a calling loop goes on after a failure and may report
  // many counts.
  ASSERT_EQ(millisecondsFromDays(daysFromMilliseconds(milliseconds)), milliseconds);
}

TEST(MillisecondConversion, EveryCountOfTheFirstMinutesAroundZeroRoundTrips) {
  for (std::int64_t ms = -300'000; ms <= 300'000; ++ms) {
    expectRoundTrip(ms);
  }
}

TEST(MillisecondConversion, CountsAroundWholeDaysRoundTrip) {
  for (std::int64_t day = -40'000; day <= 40'000; day += 7) {
    for (std::int64_t offset = -3; offset <= 3; ++offset) {
      expectRoundTrip(day * kMillisecondsPerDay + offset);
    }
  }
}

TEST(MillisecondConversion, RandomCountsUpToCenturiesRoundTrip) {
  std::mt19937_64 random(20240405);
  // Four centuries each way: far beyond any run, and every local date stamp of the program.
  std::uniform_int_distribution<std::int64_t> counts(-400LL * 366 * kMillisecondsPerDay,
                                                     400LL * 366 * kMillisecondsPerDay);
  for (int i = 0; i < 1'000'000; ++i) {
    expectRoundTrip(counts(random));
  }
}

TEST(MillisecondConversion, LargePowersOfTwoRoundTrip) {
  // At 2^50 ms, about 13 million days, neighbouring doubles are still only about 0.16 ms apart, so
  // the day value can tell one count from the next.
  for (int bit = 0; bit <= 50; ++bit) {
    const std::int64_t ms = std::int64_t{1} << bit;
    expectRoundTrip(ms - 1);
    expectRoundTrip(ms);
    expectRoundTrip(-ms);
  }
}

// 1/2048 of a day is exactly 42 187.5 ms, so these values are exact halves.
TEST(MillisecondConversion, ExactHalvesGoToTheEvenCount) {
  struct Case {
    double days;
    std::int64_t expected;
  };
  // 126 562.5 separates the rules: half-to-even gives 126 562, while half away from zero would
  // give 126 563. The nextafter rows move one double off that half and must go to the nearer
  // count.
  const Case cases[] = {
      {1.0 / 2048, 42'188},    // 42 187.5
      {3.0 / 2048, 126'562},   // 126 562.5
      {-1.0 / 2048, -42'188},  //
      {-3.0 / 2048, -126'562},
      {std::nextafter(3.0 / 2048, 1.0), 126'563},
      {std::nextafter(3.0 / 2048, 0.0), 126'562},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(millisecondsFromDays(c.days), c.expected);
  }
}

TEST(MillisecondConversion, ValuesWithoutACountAreHeldAtBounds) {
  // Converting a NaN or an out-of-range double straight to an integer is undefined in C++, so the
  // results are fixed here: 0 for NaN, otherwise 2^62 with the sign of the input.
  EXPECT_EQ(millisecondsFromDays(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(millisecondsFromDays(std::numeric_limits<double>::infinity()), kTwoTo62);
  EXPECT_EQ(millisecondsFromDays(-std::numeric_limits<double>::infinity()), -kTwoTo62);
  EXPECT_EQ(millisecondsFromDays(1e300), kTwoTo62);
  EXPECT_EQ(millisecondsFromDays(-1e300), -kTwoTo62);
}

TEST(DateTimeFromLocal, GivesTheDayCountPlusTheTimeOfDay) {
  struct Case {
    LocalDateTime local;
    double expected;
  };
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1899, 12, 31, 12, 0, 0, 0}, 1.5},
      {{1900, 3, 1, 18, 0, 0, 0}, 61.75},
      {{2024, 4, 5, 6, 0, 0, 0}, 45387.25},
      // Before day 0 the time of day counts away from zero.
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
      {{1600, 2, 29, 12, 0, 0, 0}, -109512.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Quarter and half days are exact in binary, so plain equality needs no tolerance.
    EXPECT_EQ(dateTimeFromLocal(c.local), c.expected);
  }
}

// The date stamp must show exactly the local date and time it was made from, to the
// millisecond, whatever the date.
TEST(DateTimeFromLocal, RendersBackToTheSameFieldsAcrossTheCalendar) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> days(daysFromCivil(1, 1, 1),
                                                   daysFromCivil(9999, 12, 31));
  std::uniform_int_distribution<int> msOfDay(0, 86'399'999);
  for (int i = 0; i < 20'000; ++i) {
    const CivilDate date = civilFromDays(days(random));
    const int t = msOfDay(random);
    // For t = 45 296 789 this gives 12:34:56.789. The hour needs no remainder, as t stays below 24
    // hours.
    const LocalDateTime local{static_cast<int>(date.year), date.month,      date.day, t / 3'600'000,
                              (t / 60'000) % 60,           (t / 1000) % 60, t % 1000};
    char expected[40];
    std::snprintf(expected, sizeof expected, "%04d/%02d/%02d %02d:%02d:%02d.%03d", local.year,
                  local.month, local.day, local.hour, local.minute, local.second,
                  local.millisecond);
    ASSERT_EQ(formatTimeText("yyyy/MM/dd hh:nn:ss.zzz", dateTimeFromLocal(local), Separators{}),
              expected);
  }
}

}  // namespace
}  // namespace hayamiru::core
