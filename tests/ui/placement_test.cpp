#include "hayamiru/ui/placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace hayamiru::ui {
namespace {

// The main window's outer size and the dialog's, as on Windows at 96 dots per inch.
constexpr int kMainWidth = 322;
constexpr int kMainHeight = 85;
constexpr int kDialogWidth = 272;
constexpr int kDialogHeight = 278;

TEST(CentredPlacement, CentresOnTheMainWindowAndKeepsTheCaptionOnTheDesktop) {
  struct Case {
    const char* what;
    Rect main;
    Rect desktop;
    int left;
    int top;
  };
  const std::vector<Case> cases = {
      // (85 - 278) / 2 rounds towards zero: 96 pixels above, not 97.
      {"middle of the screen", {300, 300, kMainWidth, kMainHeight}, {0, 0, 1920, 1080}, 325, 204},
      {"main window at the top left corner",
       {0, 0, kMainWidth, kMainHeight},
       {0, 0, 1920, 1080},
       25,
       0},
      {"main window partly above the desktop",
       {-400, -50, kMainWidth, kMainHeight},
       {0, 0, 1920, 1080},
       0,
       0},
      // A second display left of and above the first one: its corner is the limit.
      {"desktop of two displays",
       {-1900, -1000, kMainWidth, kMainHeight},
       {-1920, -1080, 3840, 2160},
       -1875,
       -1080},
      // The far edges are left alone: the window may run off the right or the bottom.
      {"main window at the bottom right",
       {1800, 1000, kMainWidth, kMainHeight},
       {0, 0, 1920, 1080},
       1825,
       904},
  };
  for (const Case& c : cases) {
    const Rect placed = centredPlacement(c.main, kDialogWidth, kDialogHeight, c.desktop);
    EXPECT_EQ(placed, (Rect{c.left, c.top, kDialogWidth, kDialogHeight})) << c.what;
  }
}

TEST(CentredPlacement, SmallerWindowSitsInsideTheLargerOne) {
  const Rect main{100, 100, 400, 300};
  const Rect placed = centredPlacement(main, 100, 50, {0, 0, 1920, 1080});
  EXPECT_EQ(placed, (Rect{250, 225, 100, 50}));
}

}  // namespace
}  // namespace hayamiru::ui
