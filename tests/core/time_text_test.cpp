/*
 * Checks the formatter that turns a count of days into text by a pattern, for time spans as well
 * as dates. The value is rounded to whole milliseconds before it is split into fields. In the
 * pattern, a run of one field letter gives a field, slash and colon give the regional separators,
 * and other characters are copied. Expected texts are written out by hand, except for the
 * infinities, which are compared with huge finite values.
 */
#include "hayamiru/core/time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace hayamiru::core {
namespace {

// U+3000, spelled as bytes.
#define IDEOGRAPHIC_SPACE "\xE3\x80\x80"

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kSecond = 1000;

struct SpanCase {
  const char* pattern;
  std::int64_t milliseconds;
  const char* expected;
};

// Each span is first turned into a fraction of a day, so the cases also show that the way there
// and back loses no millisecond. The end pointer is one past the last case.
void checkSpans(const SpanCase* begin, const SpanCase* end, const Separators& separators) {
  for (const SpanCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->pattern) + " @ " + std::to_string(c->milliseconds));
    EXPECT_EQ(formatTimeText(c->pattern, daysFromMilliseconds(c->milliseconds), separators),
              c->expected);
  }
}

TEST(TimeText, ClockFieldsOfSpans) {
  const SpanCase cases[] = {
      {"hh:nn:ss.zzz", 0, "00:00:00.000"},
      {"hh", 0, "00"},
      {"nn", 0, "00"},
      {"hh:nn:ss.zzz", 83'456, "00:01:23.456"},
      {"hh:nn:ss.zzz", kHour + 2 * kMinute + 3'004, "01:02:03.004"},
      {"hh:nn:ss.zzz", 999, "00:00:00.999"},
      {"hh:nn:ss.zzz", 24 * kHour - 1, "23:59:59.999"},
      // Whole days never show, and a negative span shows as its magnitude.
      {"hh:nn:ss.zzz", 24 * kHour, "00:00:00.000"},
      {"hh:nn:ss.zzz", 25 * kHour, "01:00:00.000"},
      {"hh", 25 * kHour, "01"},
      {"hh:nn:ss.zzz", -6 * kHour, "06:00:00.000"},
      {"hh:nn:ss.zzz", -83'456, "00:01:23.456"},
      {"hh:nn:ss.zzz", -(24 * kHour + 83'456), "00:01:23.456"},
      {"HH:NN:SS.ZZZ", 83'456, "00:01:23.456"},
  };
  checkSpans(std::begin(cases), std::end(cases), Separators{});
}

TEST(TimeText, JapaneseTextAroundTheFieldsIsCopiedIntact) {
  const SpanCase cases[] = {
      {"『 nn分 ss.zzz秒 』" IDEOGRAPHIC_SPACE, 83'456, "『 01分 23.456秒 』" IDEOGRAPHIC_SPACE},
      {"『 hh時間 nn分 ss.zzz秒 』", kHour + 2 * kMinute + 3'004, "『 01時間 02分 03.004秒 』"},
      {"『 ss.zzz秒 』" IDEOGRAPHIC_SPACE, 5'123, "『 05.123秒 』" IDEOGRAPHIC_SPACE},
      // A full-width h is not a pattern letter.
      {"ｈhh", kHour, "ｈ01"},
  };
  checkSpans(std::begin(cases), std::end(cases), Separators{});
}

TEST(TimeText, WidthsFollowTheCountAndNeverCut) {
  constexpr std::int64_t k1h2m3s4 = kHour + 2 * kMinute + 3 * kSecond + 4;
  constexpr std::int64_t k13h45m56s789 = 13 * kHour + 45 * kMinute + 56 * kSecond + 789;
  // One letter means no padding, and two or more pad hours, minutes and seconds to two digits.
  // Milliseconds pad to as many digits as there are letters, up to three, so zzzz still gives 004.
  // A width is only a minimum: zz with 789 shows all three digits.
  const SpanCase cases[] = {
      {"h", k1h2m3s4, "1"},
      {"hhh", k1h2m3s4, "01"},
      {"n", k1h2m3s4, "2"},
      {"nnnn", k1h2m3s4, "02"},
      {"s", k1h2m3s4, "3"},
      {"sss", k1h2m3s4, "03"},
      {"z", k1h2m3s4, "4"},
      {"zz", k1h2m3s4, "04"},
      {"zzz", k1h2m3s4, "004"},
      {"zzzz", k1h2m3s4, "004"},
      {"h n s z", k13h45m56s789, "13 45 56 789"},
      {"zz", k13h45m56s789, "789"},
  };
  checkSpans(std::begin(cases), std::end(cases), Separators{});
}

// A token is a run of the very same character, so a change of case starts a new token.
TEST(TimeText, TokensAreRunsOfTheVerySameCharacter) {
  // At one hour, Hh is two tokens that give 1 and 1, hence 11, and hhH gives 01 and then 1.
  const SpanCase cases[] = {
      {"Hh", kHour, "11"},
      {"hH", kHour, "11"},
      {"hhH", kHour, "011"},
      {"sS", 5 * kSecond, "55"},
  };
  checkSpans(std::begin(cases), std::end(cases), Separators{});
}

TEST(TimeText, RoundsToTheNearestMillisecondBeforeSplittingFields) {
  // Rounding has to come first so that it can carry: 0.0004 ms short of a minute shows
  // 00:01:00.000, not 59 seconds with 1000 ms. In the same way, 0.4 ms short of a day shows zero,
  // and -999.6 ms shows a full second.
  const struct {
    double milliseconds;
    const char* expected;
  } cases[] = {
      {60'000 - 0.0004, "00:01:00.000"},  {83'455.6, "00:01:23.456"}, {83'456.4, "00:01:23.456"},
      {24 * kHour - 0.4, "00:00:00.000"}, {-999.6, "00:00:01.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    EXPECT_EQ(formatTimeText(kElapsedPattern, c.milliseconds / 86'400'000.0, Separators{}),
              c.expected);
  }
  // Exact halves of a millisecond (1/2048 and 3/2048 of a day) go to the even count.
  EXPECT_EQ(formatTimeText(kElapsedPattern, 1.0 / 2048, Separators{}), "00:00:42.188");
  // In milliseconds the two values are 42,187.5 and 126,562.5. The first goes up to 42,188 and the
  // second down to 126,562. Both fractions are exact in binary, so a true half reaches the
  // rounding.
  EXPECT_EQ(formatTimeText(kElapsedPattern, 3.0 / 2048, Separators{}), "00:02:06.562");
}

class TimeTextDateTest : public ::testing::Test {
 protected:
  std::string format(const char* pattern, const LocalDateTime& local,
                     const Separators& separators = {}) {
    return formatTimeText(pattern, dateTimeFromLocal(local), separators);
  }

  // Month, day, hour, minute and second all differ, so a pattern letter that picks the wrong field
  // shows a wrong number. The seconds lie one millisecond below the next minute, where rounding to
  // minutes would give 09:08.
  const LocalDateTime morning_{2024, 4, 5, 9, 7, 59, 999};
};

TEST_F(TimeTextDateTest, DateStampShowsNeitherSecondsNorTheirRounding) {
  EXPECT_EQ(format("yyyy/MM/dd HH:mm", morning_), "2024/04/05 09:07");
}

// An m is the minute only when the nearest letter token before it is an hour token; anything
// that is not a letter token is passed over on the way back.
TEST_F(TimeTextDateTest, MMeansMinuteAfterAnHourTokenAndMonthOtherwise) {
  // In hh:mm:mm the first mm looks back past the colon to the hours and is the minute, 07. The
  // second meets the first mm before it gets to hh, so it is the month, 04. In "hh x mm" the x has
  // no field and is passed over.
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"mm", "04"},
      {"M/d", "4/5"},
      {"hh mm", "09 07"},
      {"hhmm", "0907"},
      {"h:m", "9:7"},
      {"hh時mm", "09時07"},
      {"hh x mm", "09 x 07"},
      {"nn hh M", "07 09 7"},
      {"hh ss mm", "09 59 04"},
      {"mm hh mm", "04 09 07"},
      {"hh:mm:mm", "09:07:04"},
      {"HH:MM dd/MM", "09:07 05/04"},
      {"nn mm", "07 04"},
      {"hh nn:mm", "09 07:04"},
      {"hhnnmm", "090704"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(format(c.pattern, morning_), c.expected);
  }
}

TEST_F(TimeTextDateTest, YearAndDayWidths) {
  // One or two letters show the last two digits of the year, and three or more show the whole year
  // padded to four: year 5 gives 05 and 0005. Capital letters work the same way.
  const struct {
    const char* pattern;
    LocalDateTime local;
    const char* expected;
  } cases[] = {
      {"y yy yyy yyyy yyyyy", {2024, 4, 5}, "24 24 2024 2024 2024"},
      {"yy yyyy", {2005, 1, 1}, "05 2005"},
      {"yy yyyy", {5, 1, 1}, "05 0005"},
      {"yy yyyy", {1, 1, 1}, "01 0001"},
      {"yy yyyy", {1999, 12, 31}, "99 1999"},
      {"d dd M MM", {2024, 4, 5}, "5 05 4 04"},
      {"d dd M MM", {2024, 12, 25}, "25 25 12 12"},
      {"Y YY YYYY D DD", {2024, 4, 5}, "24 24 2024 5 05"},
      {"YYYY/MM/DD", {2024, 4, 5}, "2024/04/05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(format(c.pattern, c.local), c.expected);
  }
}

TEST_F(TimeTextDateTest, FiveDigitYearsAreNotCut) {
  // 2345-01-01 plus 25 whole 400-year cycles of 146 097 days: 12345-01-01.
  const TDateTime value = 3'814'960.0;
  // Four letters are a minimum width here too, and yy shows 12345 modulo 100, which is 45.
  EXPECT_EQ(formatTimeText("yyyy/MM/dd yy", value, Separators{}), "12345/01/01 45");
}

TEST_F(TimeTextDateTest, TwoDigitYearsBeforeYearOneStayTwoDigits) {
  // The 99 is -1 taken modulo 100 into the range 0 to 99; the % operator of C++ alone would give
  // -1.
  EXPECT_EQ(formatTimeText("yy", -694324.0, Separators{}), "99");  // year -1
}

TEST(TimeTextDates, DayIsTheSignedCountTruncatedTowardZero) {
  // The whole part carries the sign and the fraction counts as a magnitude: -1.25 is one day
  // before 30 December 1899, at a quarter of a day, 06:00. That is why 0.75 and -0.75 show the
  // same text. Day 61 is 1 March because 1900 had no 29 February.
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.0, "1899/12/30 00:00"},
      {0.75, "1899/12/30 18:00"},
      {-0.75, "1899/12/30 18:00"},
      {-1.25, "1899/12/29 06:00"},
      {61.5, "1900/03/01 12:00"},
      {-693593.0, "0001/01/01 00:00"},
      {2958465.5, "9999/12/31 12:00"},
      // Astronomical years before year 1: 1 January of year -1.
      {-694324.0, "-0001/01/01 00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatTimeText("yyyy/MM/dd HH:mm", c.value, Separators{}), c.expected);
  }
}

TEST(TimeTextSeparators, SlashAndColonTakeTheRegionalSeparators) {
  // The fraction 7/1440 has no exact binary form, so the sum may lie slightly off 09:07; rounding
  // to milliseconds takes that back.
  const TDateTime stamp = 45387.0 + 9.0 / 24 + 7.0 / (24 * 60);  // 2024-04-05 09:07
  const TDateTime span = daysFromMilliseconds(83'456);
  // Only the slash and the colon are replaced, while the period before the milliseconds is plain
  // text. An empty separator closes the gap, so 00:01:23.456 becomes 000123.456.
  const struct {
    Separators separators;
    const char* elapsed;
    const char* dateStamp;
  } cases[] = {
      {{"/", "."}, "00.01.23.456", "2024/04/05 09.07"},
      {{"-", ":"}, "00:01:23.456", "2024-04-05 09:07"},
      {{"-", "."}, "00.01.23.456", "2024-04-05 09.07"},
      {{"", ""}, "000123.456", "20240405 0907"},
      {{"年", "時"}, "00時01時23.456", "2024年04年05 09時07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    EXPECT_EQ(formatTimeText(kElapsedPattern, span, c.separators), c.elapsed);
    EXPECT_EQ(formatTimeText("yyyy/MM/dd HH:mm", stamp, c.separators), c.dateStamp);
  }
}

TEST(TimeTextOtherCharacters, LettersWithoutAFieldAndPunctuationAreCopied) {
  const TDateTime value = daysFromMilliseconds(kHour);
  // Quotation marks do not protect or hide anything: they are copied along with the x between
  // them. Q has no field and is copied too.
  EXPECT_EQ(formatTimeText("hh'x'Q", value, Separators{}), "01'x'Q");
  EXPECT_EQ(formatTimeText("Tt abc", value, Separators{}), "Tt abc");
  EXPECT_EQ(formatTimeText("", value, Separators{}), "");
}

TEST(TimeTextOtherCharacters, ValuesWithoutAMillisecondCountStillRender) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Not a number renders as zero does: day zero, which is 30 December 1899, at midnight.
  EXPECT_EQ(formatTimeText("yyyy/MM/dd hh:nn:ss.zzz", nan, Separators{}),
            "1899/12/30 00:00:00.000");
  // An infinity has to give the same text as a huge finite value of its sign. What that text is
  // stays open here.
  EXPECT_EQ(formatTimeText("yyyy/MM/dd hh:nn:ss.zzz", infinity, Separators{}),
            formatTimeText("yyyy/MM/dd hh:nn:ss.zzz", 1e300, Separators{}));
  EXPECT_EQ(formatTimeText("yyyy/MM/dd hh:nn:ss.zzz", -infinity, Separators{}),
            formatTimeText("yyyy/MM/dd hh:nn:ss.zzz", -1e300, Separators{}));
}

}  // namespace
}  // namespace hayamiru::core
