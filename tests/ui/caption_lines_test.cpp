/*
 * Checks how a caption splits into lines and at which height the block of lines starts, using
 * tables and worked values.
 */
#include "hayamiru/ui/caption_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hayamiru::ui {
namespace {

using Lines = std::vector<std::string>;

TEST(CaptionLines, BreakAtCrLfOrABareLf) {
  struct Case {
    const char* caption;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"計測\r\nスタート", {"計測", "スタート"}},
      {"結果\nCOPY", {"結果", "COPY"}},
      {"リセット", {"リセット"}},
      {"", {""}},
      {"a\r\n", {"a", ""}},
      {"\r\n\r\nb", {"", "", "b"}},
      {"a\rb", {"a\rb"}},  // a lone CR breaks nothing
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(captionLines(c.caption), c.expected) << c.caption;
  }
}

TEST(CentredLinesTop, CentresTheBlockOfLines) {
  // Two lines of 15 fill 30 of 44 pixels, and half of the remaining 14 is 7.
  EXPECT_EQ(centredLinesTop(44, 15, 2), 7);
  EXPECT_EQ(centredLinesTop(44, 15, 1), 14);
  EXPECT_EQ(centredLinesTop(45, 15, 2), 7);  // the odd pixel goes below
  // A block taller than its area starts above it: (20 - 30) / 2 = -5.
  EXPECT_EQ(centredLinesTop(20, 15, 2), -5);
}

}  // namespace
}  // namespace hayamiru::ui
