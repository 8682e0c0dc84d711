// Timers, hot keys and the default error display: events that come from the system rather
// than from a control, each run the way the message loop runs a handler.

#include <chrono>
#include <string>
#include <vector>

#include "contract/contract_fixture.h"
#include "hayamiru/core/errors.h"
#include "hayamiru/core/hot_key_tables.h"

namespace hayamiru::tests {
namespace {

using namespace std::chrono_literals;

// Ctrl+F9: a key no desktop keeps for itself.
constexpr unsigned kModifiers = core::kModControl;
constexpr unsigned kKey = 0x78;

class Events : public ToolkitContract {
 protected:
  void SetUp() override { main = makeMain(); }

  std::unique_ptr<ui::Form> main;
};

TEST_F(Events, TimerTicksOnlyWhileEnabled) {
  ui::Timer& timer = main->addTimer(40);
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  EXPECT_FALSE(timer.enabled());
  // More than three periods of 40 ms, enough for a timer that wrongly runs to be seen.
  driver->pass(150ms);
  EXPECT_EQ(ticks, 0);

  timer.setEnabled(true);
  EXPECT_TRUE(timer.enabled());
  EXPECT_TRUE(driver->runUntil([&] { return ticks >= 3; }));

  timer.setEnabled(false);
  EXPECT_FALSE(timer.enabled());
  // Read after stopping, since the wait may have let through more than three ticks.
  const int stoppedAt = ticks;
  driver->pass(150ms);
  EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(Events, EnablingTheTimerStartsItsPeriodAfresh) {
  ui::Timer& timer = main->addTimer(600);
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  timer.setEnabled(true);
  // Half of the 600 ms period. The restart is followed by another 450 ms, 750 ms in all since the
  // first start but only 450 since the second, so the first tick is still about 150 ms away.
  driver->pass(300ms);
  timer.setEnabled(false);
  timer.setEnabled(true);
  // Without a fresh period the first tick would come 300 ms from here.
  driver->pass(450ms);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(driver->runUntil([&] { return ticks == 1; }));
  timer.setEnabled(false);
}

TEST_F(Events, AnErrorInTheTimerHandlerIsShownAndTheTimerGoesOn) {
  ui::Timer& timer = main->addTimer(40);
  int ticks = 0;
  timer.onTimer = [&] {
    if (++ticks == 1) {
      throw core::Exception("一度だけ");
    }
  };
  timer.setEnabled(true);
  EXPECT_TRUE(driver->runUntil([&] { return ticks >= 3; }));
  timer.setEnabled(false);
  // At least three ticks but a single text: the failed tick neither stops the timer nor repeats
  // its error.
  EXPECT_EQ(driver->errorTexts(), std::vector<std::string>{"一度だけ."});
}

TEST_F(Events, HotKeyPressArrivesWithItsIdentifierUntilUnregistered) {
  std::vector<std::int64_t> heard;
  main->onHotKey = [&](std::int64_t id) { heard.push_back(id); };
  const std::uint16_t atom = app().globalAddAtom("HayamiruContract");
  // Zero means that no atom was made, and the rest of the test would have no identifier to
  // register.
  ASSERT_NE(atom, 0);
  show(*main);
  main->registerHotKey(atom, kModifiers, kKey);
  driver->pressHotKey(kModifiers, kKey);
  EXPECT_TRUE(driver->runUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, std::vector<std::int64_t>{atom});

  main->unregisterHotKey(atom);
  driver->pressHotKey(kModifiers, kKey);
  // Nothing is expected to arrive, so there is no condition to wait for, only time in which a
  // stray press could come.
  driver->pass(200ms);
  EXPECT_EQ(heard.size(), 1u);
  app().globalDeleteAtom(atom);
}

TEST_F(Events, AnErrorInTheHotKeyHandlerIsShownAndLaterPressesStillArrive) {
  int presses = 0;
  main->onHotKey = [&](std::int64_t) {
    if (++presses == 1) {
      throw core::Exception("ホットキーの処理で失敗");
    }
  };
  show(*main);
  main->registerHotKey(0xC0DE, kModifiers, kKey);
  driver->pressHotKey(kModifiers, kKey);
  EXPECT_TRUE(driver->runUntil([&] { return !driver->errorTexts().empty(); }));
  driver->pressHotKey(kModifiers, kKey);
  EXPECT_TRUE(driver->runUntil([&] { return presses == 2; }));
  // Checked after the second press, which must add no further text.
  EXPECT_EQ(driver->errorTexts(), std::vector<std::string>{"ホットキーの処理で失敗."});
  main->unregisterHotKey(0xC0DE);
}

TEST_F(Events, AFormThatGoesTakesItsHotKeyWithIt) {
  main->registerHotKey(0xC0DE, kModifiers, kKey);
  // Destroys the old form before the new one is made. Assigning makeMain() directly would create
  // the second form while the first still held the keys. The registration below then repeats the
  // same identifier and keys, which must work although the old form never unregistered them.
  main.reset();
  main = makeMain();
  int heard = 0;
  main->onHotKey = [&](std::int64_t) { ++heard; };
  show(*main);
  main->registerHotKey(0xC0DE, kModifiers, kKey);  // free again
  driver->pressHotKey(kModifiers, kKey);
  EXPECT_TRUE(driver->runUntil([&] { return heard == 1; }));
  main->unregisterHotKey(0xC0DE);
}

TEST_F(Events, InvokeShowsAnEscapingErrorWithAFullStopAndReportsIt) {
  EXPECT_TRUE(app().invoke([] {}));
  // An empty handler counts as success. False comes back only when an error escaped, and each such
  // error adds one text.
  EXPECT_TRUE(app().invoke(nullptr));
  EXPECT_FALSE(app().invoke([] { throw core::Exception("タイマーを取得できません"); }));
  EXPECT_FALSE(app().invoke([] { throw core::Exception("終わり。"); }));
  // The full stop is appended whatever the message ends with, so "終わり。" keeps its own and gets a
  // second one.
  EXPECT_EQ(driver->errorTexts(),
            (std::vector<std::string>{"タイマーを取得できません.", "終わり。."}));
}

}  // namespace
}  // namespace hayamiru::tests
