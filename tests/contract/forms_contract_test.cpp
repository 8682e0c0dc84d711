// Forms: what a window promises about its caption, size, place, topmost state, showing,
// closing, the modal loop and which window is the main one.

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "contract/contract_fixture.h"
#include "hayamiru/core/errors.h"
#include "hayamiru/core/hot_key_tables.h"

namespace hayamiru::tests {
namespace {

using namespace std::chrono_literals;
using Forms = ToolkitContract;

TEST_F(Forms, AreMadeHiddenWithTheirCaptionSizeAndPlace) {
  const auto main = makeMain(120, 80);
  EXPECT_FALSE(main->visible());
  EXPECT_EQ(main->caption(), layout::mainWindow().caption);
  EXPECT_EQ(main->left(), 120);
  EXPECT_EQ(main->top(), 80);
  EXPECT_TRUE(main->stayOnTop());
  // The outer size holds the client area (a frame, where the system draws one, comes on top).
  EXPECT_GE(main->width(), 306);
  EXPECT_GE(main->height(), 46);

  const auto dialog = makeDialog(*main);
  EXPECT_EQ(dialog->caption(), "スタート/ストップボタンを操作");
  EXPECT_FALSE(dialog->stayOnTop());
  EXPECT_GE(dialog->width(), 266);
  EXPECT_GE(dialog->height(), 249);
}

TEST_F(Forms, ShowAndHideKeepThePlace) {
  const auto main = makeMain(150, 90);
  show(*main);
  EXPECT_TRUE(main->visible());
  EXPECT_EQ(main->left(), 150);
  EXPECT_EQ(main->top(), 90);
  main->hide();
  EXPECT_FALSE(main->visible());
  EXPECT_EQ(main->left(), 150);
  EXPECT_EQ(main->top(), 90);
}

// Where a shown window may stand is the window system's to say: a window manager on X11
// pulls it back onto the screen. Until then the toolkit keeps what it was given.
TEST_F(Forms, PositionIsKeptAsGivenAlsoOffTheDesktop) {
  const auto main = makeMain();
  main->setTop(-30);
  main->setLeft(2000);
  EXPECT_EQ(main->top(), -30);
  EXPECT_EQ(main->left(), 2000);
  main->setTop(-5000);
  EXPECT_EQ(main->top(), -5000);
  EXPECT_EQ(main->left(), 2000);
}

TEST_F(Forms, StayOnTopSwitchesWithoutMovingSizingOrHidingTheWindow) {
  const auto main = makeMain(60, 50);
  show(*main);
  const int width = main->width();
  const int height = main->height();
  for (const bool onTop : {false, true, false}) {
    main->setStayOnTop(onTop);
    driver->pass(50ms);
    EXPECT_EQ(main->stayOnTop(), onTop);
    EXPECT_TRUE(main->visible());
    EXPECT_EQ(main->left(), 60);
    EXPECT_EQ(main->top(), 50);
    EXPECT_EQ(main->width(), width);
    EXPECT_EQ(main->height(), height);
  }
}

struct Centring {
  const char* what;
  int mainLeft;
  int mainTop;
};

void PrintTo(const Centring& c, std::ostream* out) {
  *out << c.what;
}

class DialogPlacement : public ToolkitContract, public ::testing::WithParamInterface<Centring> {};

TEST_P(DialogPlacement, CentredOnTheMainWindowAtFirstShowingThenWhereItWasLeft) {
  const Centring& c = GetParam();
  const auto main = makeMain(c.mainLeft, c.mainTop);
  const auto dialog = makeDialog(*main);
  show(*main);
  show(*dialog);
  // Centred on the main window's outer rectangle, but with the caption kept on the desktop.
  const ui::Rect desktop = driver->desktop();
  EXPECT_EQ(dialog->left(),
            std::max(main->left() + (main->width() - dialog->width()) / 2, desktop.left))
      << c.what;
  EXPECT_EQ(dialog->top(),
            std::max(main->top() + (main->height() - dialog->height()) / 2, desktop.top))
      << c.what;

  dialog->hide();
  dialog->setLeft(30);
  dialog->setTop(40);
  main->setLeft(c.mainLeft + 50);
  show(*dialog);
  EXPECT_EQ(dialog->left(), 30) << c.what;
  EXPECT_EQ(dialog->top(), 40) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Places, DialogPlacement,
    ::testing::Values(Centring{"main window in the middle", 300, 300},
                      Centring{"main window at the top left: the dialog's caption stays on "
                               "the desktop",
                               0, 0}),
    [](const auto& param) { return param.index == 0 ? std::string("Middle") : "TopLeft"; });

TEST_F(Forms, ClosingAWindowThatIsNotTheMainOneHidesIt) {
  const auto main = makeMain();
  const auto dialog = makeDialog(*main);
  int closes = 0;
  dialog->onClose = [&] { ++closes; };
  show(*main);
  show(*dialog);
  driver->askToClose(*dialog);
  EXPECT_TRUE(driver->runUntil([&] { return !dialog->visible(); }));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(main->visible());
}

TEST_F(Forms, AnErrorInTheCloseHandlerIsShownAndAbandonsTheClose) {
  const auto main = makeMain();
  const auto dialog = makeDialog(*main);
  int closes = 0;
  dialog->onClose = [&] {
    if (++closes == 1) {
      throw core::Exception("ファイル x を作成できません");
    }
  };
  show(*main);
  show(*dialog);
  driver->askToClose(*dialog);
  EXPECT_TRUE(driver->runUntil([&] { return !driver->errorTexts().empty(); }));
  driver->pass(50ms);
  EXPECT_TRUE(dialog->visible());
  EXPECT_EQ(driver->errorTexts(), std::vector<std::string>{"ファイル x を作成できません."});

  driver->askToClose(*dialog);
  EXPECT_TRUE(driver->runUntil([&] { return !dialog->visible(); }));
  EXPECT_EQ(closes, 2);
}

TEST_F(Forms, RunShowsTheMainWindowAndEndsWhenItCloses) {
  const auto main = makeMain();
  ui::Timer& timer = main->addTimer(30);
  int closes = 0;
  bool visibleWhileRunning = false;
  main->onClose = [&] {
    if (++closes == 1) {
      throw core::Exception("書き込めません");
    }
  };
  int ticks = 0;
  int asked = 0;
  timer.onTimer = [&] {
    // Stopped meanwhile: the error display runs events, and the next tick must not come
    // from inside it.
    timer.setEnabled(false);
    visibleWhileRunning = main->visible();
    ++ticks;
    // The first close fails and is abandoned; the second is asked for once its error has
    // been shown, and the loop goes on until then.
    if (asked == 0 || (asked == 1 && closes == 1 && !driver->errorTexts().empty())) {
      ++asked;
      driver->askToClose(*main);
    }
    timer.setEnabled(true);
  };
  timer.setEnabled(true);
  app().run(*main);
  EXPECT_TRUE(visibleWhileRunning);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(asked, 2);
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(driver->errorTexts(), std::vector<std::string>{"書き込めません."});
}

TEST_F(Forms, ModalLoopKeepsTheMainWindowsTimerAndHotKeyAndEndsWhenTheDialogCloses) {
  const auto main = makeMain();
  const auto dialog = makeDialog(*main);
  ui::Timer& timer = main->addTimer(20);
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  std::vector<std::int64_t> hotKeysHeard;
  main->onHotKey = [&](std::int64_t id) { hotKeysHeard.push_back(id); };
  main->registerHotKey(0xC0DE, core::kModControl, 0x78);  // Ctrl+F9
  int dialogCloses = 0;
  dialog->onClose = [&] { ++dialogCloses; };
  show(*main);
  timer.setEnabled(true);

  bool sawModal = false;
  driver->whenModal(*dialog, [&] {
    sawModal = true;
    EXPECT_TRUE(dialog->visible());
    const int before = ticks;
    EXPECT_TRUE(driver->runUntil([&] { return ticks >= before + 2; }));
    driver->pressHotKey(core::kModControl, 0x78);
    EXPECT_TRUE(driver->runUntil([&] { return !hotKeysHeard.empty(); }));
    driver->askToClose(*dialog);
  });
  app().showModal(*dialog);
  EXPECT_TRUE(sawModal);
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(dialogCloses, 1);
  EXPECT_EQ(hotKeysHeard, std::vector<std::int64_t>{0xC0DE});
  main->unregisterHotKey(0xC0DE);
}

TEST_F(Forms, TheFirstFormMadeIsTheMainOneAlsoBeforeTheLoopRuns) {
  // The dialog is placed on the main window although run() has not named it yet.
  const auto main = makeMain(400, 300);
  const auto dialog = makeDialog(*main);
  show(*main);
  show(*dialog);
  EXPECT_GT(dialog->left(), 300);
  EXPECT_LT(dialog->top(), 300);
}

}  // namespace
}  // namespace hayamiru::tests
