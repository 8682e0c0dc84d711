/*
 * Checks the record text by itself and then the whole result line built around it. The form
 * follows the hour and minute as displayed, so the cases sit on either side of a minute, an hour
 * and a day. The forms without hours end in an ideographic space and the hours form does not, and
 * that alone decides whether the full line has a gap before its parenthesis.
 */
#include "hayamiru/core/result_line.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "hayamiru/core/time_value.h"

namespace hayamiru::core {
namespace {

// U+3000, spelled as bytes.
#define IDEOGRAPHIC_SPACE "\xE3\x80\x80"

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kMinute = 60'000;

// A displayed hour other than zero gives the hours form, failing that a minute other than zero
// gives the minutes form, and otherwise seconds stand alone. So 25 hours reads as 01 hour, and a
// negative span takes the form of its magnitude.
TEST(RecordText, FormIsChosenByTheRenderedHourAndMinute) {
  const struct {
    std::int64_t milliseconds;
    const char* expected;
  } cases[] = {
      {kHour + 2 * kMinute + 3'004, "『 01時間 02分 03.004秒 』"},
      {kHour, "『 01時間 00分 00.000秒 』"},
      {25 * kHour, "『 01時間 00分 00.000秒 』"},
      {kHour - 1, "『 59分 59.999秒 』" IDEOGRAPHIC_SPACE},
      {83'456, "『 01分 23.456秒 』" IDEOGRAPHIC_SPACE},
      {kMinute, "『 01分 00.000秒 』" IDEOGRAPHIC_SPACE},
      // Hours count modulo a day, so a day and five minutes takes the minutes form.
      {24 * kHour + 5 * kMinute, "『 05分 00.000秒 』" IDEOGRAPHIC_SPACE},
      {kMinute - 1, "『 59.999秒 』" IDEOGRAPHIC_SPACE},
      {5'123, "『 05.123秒 』" IDEOGRAPHIC_SPACE},
      {0, "『 00.000秒 』" IDEOGRAPHIC_SPACE},
      {24 * kHour, "『 00.000秒 』" IDEOGRAPHIC_SPACE},
      {-83'456, "『 01分 23.456秒 』" IDEOGRAPHIC_SPACE},
  };
  const Separators odd{"-", "."};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    EXPECT_EQ(recordText(c.milliseconds, Separators{}), c.expected);
    // Neither the tests nor the patterns hold a separator.
    EXPECT_EQ(recordText(c.milliseconds, odd), c.expected);
  }
}

class ResultLineTest : public ::testing::Test {
 protected:
  // The 42.5 seconds are there to be dropped: the line must show 21:07, not 21:08.
  const TDateTime copiedAt_ = dateTimeFromLocal({2024, 4, 5, 21, 7, 42, 500});
};

TEST_F(ResultLineTest, MinutesFormAsInTheWorkedExample) {
  EXPECT_EQ(composeResultLine("名無しさんチーム", "ハヤミル 1.40", 83'456, copiedAt_, {}),
            "名無しさんチームのただいまの記録 『 01分 23.456秒 』" IDEOGRAPHIC_SPACE
            "(2024/04/05 21:07" IDEOGRAPHIC_SPACE "ハヤミル 1.40 調べ)");
}

TEST_F(ResultLineTest, HoursFormHasNoSpaceBeforeTheParenthesis) {
  EXPECT_EQ(composeResultLine("名無しさんチーム", "ハヤミル 1.40", kHour + 2 * kMinute + 3'004,
                              copiedAt_, {}),
            "名無しさんチームのただいまの記録 『 01時間 02分 03.004秒 』"
            "(2024/04/05 21:07" IDEOGRAPHIC_SPACE "ハヤミル 1.40 調べ)");
}

TEST_F(ResultLineTest, EmptyNameAndRegionalSeparators) {
  // The separators reach only the date stamp. The period in 05.123 belongs to the pattern and
  // would be the same with any setting.
  EXPECT_EQ(composeResultLine("", "ハヤミル 1.40", 5'123, copiedAt_, {"-", "."}),
            "のただいまの記録 『 05.123秒 』" IDEOGRAPHIC_SPACE
            "(2024-04-05 21.07" IDEOGRAPHIC_SPACE "ハヤミル 1.40 調べ)");
}

TEST_F(ResultLineTest, NameAndCaptionAreTakenAsTheyAre) {
  // An empty caption leaves the characters on both sides of it in place, so an ideographic space
  // and a plain one meet.
  EXPECT_EQ(composeResultLine(" Team (A) ", "", 0, copiedAt_, {}),
            " Team (A) のただいまの記録 『 00.000秒 』" IDEOGRAPHIC_SPACE
            "(2024/04/05 21:07" IDEOGRAPHIC_SPACE " 調べ)");
}

}  // namespace
}  // namespace hayamiru::core
