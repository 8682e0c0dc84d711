#include "hayamiru/core/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace hayamiru::core {
namespace {

TEST(Utf8, DecodesEveryBoundaryOfTheWellFormedRanges) {
  const struct {
    std::string_view bytes;
    char32_t codePoint;
  } cases[] = {
      {std::string_view("\0", 1), 0},
      {"\x7F", 0x7F},
      {"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xED\x9F\xBF", 0xD7FF},
      {"\xEE\x80\x80", 0xE000},
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
      {"名", 0x540D},
  };
  for (const auto& c : cases) {
    const Utf8Step step = decodeUtf8(c.bytes);
    EXPECT_TRUE(step.valid) << std::hex << static_cast<std::uint32_t>(c.codePoint);
    EXPECT_EQ(step.codePoint, c.codePoint);
    EXPECT_EQ(step.length, c.bytes.size());

    std::string encoded;
    appendUtf8(encoded, c.codePoint);
    EXPECT_EQ(encoded, c.bytes) << std::hex << static_cast<std::uint32_t>(c.codePoint);
  }
}

TEST(Utf8, RejectsEverySequenceThatIsNotWellFormed) {
  const struct {
    const char* what;
    std::string_view bytes;
  } cases[] = {
      {"overlong two-byte", "\xC0\xAF"},
      {"overlong two-byte, highest", "\xC1\xBF"},
      {"overlong three-byte", "\xE0\x9F\xBF"},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
      {"first surrogate", "\xED\xA0\x80"},
      {"last surrogate", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead byte F5", "\xF5\x80\x80\x80"},
      {"byte FF", "\xFF"},
      {"stray continuation", "\x80"},
      {"stray continuation after ASCII", "a\xBF"},
      {"truncated at the end", "ok\xE3\x81"},
      {"truncated before ASCII",
       "\xE3\x81"
       "a"},
      {"truncated four-byte", "\xF0\x9F\x98"},
      {"lone lead byte", "\xC2"},
      {"UTF-16 byte-order mark", "\xFF\xFE[\0"},
      {"Shift-JIS 名無し", "\x96\xBC\x96\xB3\x82\xB5"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(isWellFormedUtf8(c.bytes)) << c.what;
  }
  EXPECT_TRUE(isWellFormedUtf8("[System]\r\nNAME=名無しさんチーム\r\n😀"));
  EXPECT_TRUE(isWellFormedUtf8(""));
}

// The one decoder serves the settings file, the regional separators, case mapping and the
// title: a sequence it accepts is exactly the encoding of a scalar value, and every scalar
// value is accepted. Counting accepted sequences of each length against the scalar values
// of that length shows nothing ill-formed slips through.
TEST(Utf8, AcceptsExactlyTheEncodingsOfScalarValues) {
  std::size_t acceptedByLength[5] = {};
  const auto check = [&](const std::string& bytes) {
    const Utf8Step step = decodeUtf8(bytes);
    if (!step.valid) {
      ASSERT_EQ(step.length, 1u);
      return;
    }
    ASSERT_EQ(step.length, bytes.size());
    ASSERT_FALSE(step.codePoint >= 0xD800 && step.codePoint <= 0xDFFF);
    ASSERT_LE(step.codePoint, 0x10FFFFu);
    std::string encoded;
    appendUtf8(encoded, step.codePoint);
    ASSERT_EQ(encoded, bytes);
    ++acceptedByLength[step.length];
  };
  std::string bytes;
  for (unsigned a = 0; a < 0x100; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (unsigned b = 0; b < 0x100; ++b) {
      bytes = {static_cast<char>(a), static_cast<char>(b)};
      if (a >= 0xC0 && a < 0xE0) {
        check(bytes);
      }
      if (a < 0xE0) {
        continue;
      }
      for (unsigned c = 0; c < 0x100; ++c) {
        bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        if (a < 0xF0) {
          check(bytes);
          continue;
        }
        // Four bytes: every lead and second byte, the third and fourth at the edges of the
        // continuation range and just outside it.
        if (c != 0x7F && c != 0x80 && c != 0xBF && c != 0xC0) {
          continue;
        }
        for (const unsigned d : {0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
          check(bytes + static_cast<char>(d));
        }
      }
    }
  }
  EXPECT_EQ(acceptedByLength[1], 0x80u);
  EXPECT_EQ(acceptedByLength[2], 0x800u - 0x80u);
  EXPECT_EQ(acceptedByLength[3], 0x10000u - 0x800u - 0x800u);  // without the surrogates
  // Of the four-byte values, those whose last two continuation bytes are 0x80 or 0xBF.
  EXPECT_EQ(acceptedByLength[4], (0x110000u - 0x10000u) / 0x1000u * 4u);

  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      continue;
    }
    std::string encoded;
    appendUtf8(encoded, codePoint);
    const Utf8Step step = decodeUtf8(encoded);
    ASSERT_TRUE(step.valid) << static_cast<std::uint32_t>(codePoint);
    ASSERT_EQ(step.codePoint, codePoint);
    ASSERT_EQ(step.length, encoded.size());
  }
}

TEST(Utf8, InvalidByteIsOneStepLong) {
  // Callers that pass bad bytes through unchanged advance one byte at a time.
  const Utf8Step step = decodeUtf8(
      "\xE3\x81"
      "a");
  EXPECT_FALSE(step.valid);
  EXPECT_EQ(step.length, 1u);
}

}  // namespace
}  // namespace hayamiru::core
