/*
 * Checks that fitting a label to its text replaces width and height but keeps the top and the
 * justified edge, both for one call and when each result is fed into the next.
 */
#include "hayamiru/ui/label_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace hayamiru::ui {
namespace {

TEST(FittedLabelBounds, KeepsTheJustifiedEdgeAndTheTop) {
  struct Case {
    const char* what;
    bool rightJustify;
    int textWidth;
    int textHeight;
    Rect expected;
  };
  // The right edge is 105 + 110 = 215, so right-justified text 150 wide starts at 215 - 150 = 65.
  const Rect display{105, 1, 110, 20};
  const std::vector<Case> cases = {
      {"right-justified, wider text grows to the left", true, 150, 21, {65, 1, 150, 21}},
      {"right-justified, narrower text shrinks from the left", true, 8, 21, {207, 1, 8, 21}},
      {"right-justified, empty text", true, 0, 21, {215, 1, 0, 21}},
      {"left-justified, wider text grows to the right", false, 150, 21, {105, 1, 150, 21}},
      {"left-justified, narrower text", false, 8, 21, {105, 1, 8, 21}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittedLabelBounds(display, c.textWidth, c.textHeight, c.rightJustify), c.expected)
        << c.what;
  }
}

TEST(FittedLabelBounds, RepeatedFittingDoesNotWander) {
  // The display is fitted at every tick; its right edge must stay put however often.
  Rect bounds{105, 1, 110, 20};
  // The width 90 comes back after wider and narrower ones, so an error that built up would show in
  // the final left edge, 215 - 90 = 125.
  for (const int width : {90, 140, 3, 90, 200, 90}) {
    bounds = fittedLabelBounds(bounds, width, 21, true);
    EXPECT_EQ(bounds.right(), 215);
  }
  EXPECT_EQ(bounds, (Rect{125, 1, 90, 21}));
}

}  // namespace
}  // namespace hayamiru::ui
