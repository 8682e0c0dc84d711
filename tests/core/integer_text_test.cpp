/*
 * Pins the integer parser with tables of texts and expected values and the formatter with fixed
 * pairs, then joins the two in a round trip. The tables feed one parameterized test, in which an
 * empty optional stands for a refused text. What parses is leading spaces, at most one sign, and
 * then decimal digits, or hexadecimal digits after $, x or 0x. Anything left over refuses the
 * whole text instead of giving the part read so far.
 */
#include "hayamiru/core/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "support/case_names.h"

namespace hayamiru::core {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The text is a view, so a case must point at storage that outlives the tests, as the string
// literals below do.
struct ParseCase {
  std::string_view text;
  std::optional<std::int32_t> value;
};

class ParseIniInteger : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIniInteger, FollowsTheReadIntegerRules) {
  EXPECT_EQ(parseIniInteger(GetParam().text), GetParam().value);
}

// Range is judged by value and not by length: leading zeros may make kMax longer, while 2147483648
// is one too many. The test names come from the texts and must differ, so a text may stand only
// once in each table.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseIniInteger,
    ::testing::Values(ParseCase{"120", 120}, ParseCase{"-35", -35}, ParseCase{"+7", 7},
                      ParseCase{"007", 7}, ParseCase{"0", 0}, ParseCase{"-0", 0},
                      ParseCase{"2147483647", kMax}, ParseCase{"-2147483648", kMin},
                      ParseCase{"0000000000002147483647", kMax},
                      ParseCase{"2147483648", std::nullopt}, ParseCase{"-2147483649", std::nullopt},
                      ParseCase{"99999999999999999999999", std::nullopt}, ParseCase{"   42", 42},
                      // 2^64 + 5 and 2^64 + 7: they would read as 5 and 7 if the sum wrapped.
                      ParseCase{"18446744073709551621", std::nullopt},
                      ParseCase{"-18446744073709551621", std::nullopt},
                      ParseCase{"18446744073709551623", std::nullopt}, ParseCase{"  -42", -42}),
    [](const auto& testInfo) { return tests::spelledName(testInfo.param.text); });

// The digits fill a 32-bit pattern that is then read as signed: $FFFFFFFF is -1, and a minus sign
// turns it into 1. $80000000 is kMin, which negates to itself in 32 bits. A ninth significant
// digit, as in $100000000, is refused, but leading zeros do not count.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseIniInteger,
    ::testing::Values(ParseCase{"0x1F", 31}, ParseCase{"0X1f", 31}, ParseCase{"$1F", 31},
                      ParseCase{"x1F", 31}, ParseCase{"X1f", 31}, ParseCase{"-$10", -16},
                      ParseCase{"+$10", 16}, ParseCase{"-0x10", -16}, ParseCase{" 0x1F", 31},
                      ParseCase{"$FFFFFFFF", -1}, ParseCase{"$80000000", kMin},
                      ParseCase{"-$80000000", kMin}, ParseCase{"-$FFFFFFFF", 1},
                      ParseCase{"$00000000000000001F", 31}, ParseCase{"$100000000", std::nullopt},
                      ParseCase{"$FFFFFFFFFFFFFFFFF", std::nullopt},
                      ParseCase{"$10000000000000005", std::nullopt},
                      ParseCase{"-0x10000000000000005", std::nullopt}),
    [](const auto& testInfo) { return tests::spelledName(testInfo.param.text); });

// Spaces are skipped at the front only, and a tab not even there. The sign goes before the prefix
// and directly against it: -$10 parses above, $-1 and "- 5" do not.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ParseIniInteger,
    ::testing::Values(ParseCase{"", std::nullopt}, ParseCase{"0x", std::nullopt},
                      ParseCase{"0X", std::nullopt}, ParseCase{"$", std::nullopt},
                      ParseCase{"x", std::nullopt}, ParseCase{"-", std::nullopt},
                      ParseCase{"1.5", std::nullopt}, ParseCase{"12px", std::nullopt},
                      ParseCase{"1 2", std::nullopt}, ParseCase{"12 ", std::nullopt},
                      ParseCase{"\t12", std::nullopt}, ParseCase{"- 5", std::nullopt},
                      ParseCase{"+-5", std::nullopt}, ParseCase{"abc", std::nullopt},
                      ParseCase{"$1G", std::nullopt}, ParseCase{"0x-1", std::nullopt},
                      ParseCase{"0x0x1", std::nullopt}, ParseCase{"0x 1", std::nullopt},
                      ParseCase{"1e3", std::nullopt}, ParseCase{"１２", std::nullopt},
                      ParseCase{"$-1", std::nullopt}),
    [](const auto& testInfo) { return tests::spelledName(testInfo.param.text); });

TEST(IntegerText, IsPlainDecimal) {
  const struct {
    std::int32_t value;
    std::string_view text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {-35, "-35"}, {477, "477"}, {kMax, "2147483647"}, {kMin, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(integerText(c.value), c.text);
  }
}

TEST(IntegerText, ReadsBackAsTheSameValue) {
  // The counter has 64 bits so that the step past kMax ends the loop instead of overflowing. The
  // step is 21,692,747, which spreads 198 values over the range.
  for (std::int64_t v = kMin; v <= kMax; v += 65'537 * 331) {
    const auto value = static_cast<std::int32_t>(v);
    ASSERT_EQ(parseIniInteger(integerText(value)), value);
  }
  // The steps from kMin do not land on kMax, so it is checked apart.
  EXPECT_EQ(parseIniInteger(integerText(kMax)), kMax);
}

}  // namespace
}  // namespace hayamiru::core
