// The global hot key chosen in the settings file toggles the stopwatch while another window
// has the keyboard focus.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "driver/input.h"
#include "driver/wait.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

namespace e2e {
namespace {

struct HotKeyCase {
  const char* name;
  int modifierIndex;           // Key2AddNumber
  int keyIndex;                // Key2Number
  std::vector<WORD> keys;      // the chord that is the hot key
  std::vector<WORD> nearMiss;  // a chord that must not toggle
};

class HotKeyFromSettings : public HayamiruTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeyFromSettings, TogglesStartStopAndContinueWhileAnotherWindowHasTheFocus) {
  const HotKeyCase& hotKey = GetParam();
  app.writeSettings(
      savedSettings({"[System]", "Key2AddNumber=" + std::to_string(hotKey.modifierIndex),
                     "Key2Number=" + std::to_string(hotKey.keyIndex), ""}));
  const MainWindow main = launch();

  pressHotKey(hotKey.nearMiss);
  pause(400ms);
  EXPECT_EQ(availability(main), kResetPicture) << "a different chord toggled the stopwatch";

  // Reset -> Running
  pressHotKey(hotKey.keys);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  EXPECT_EQ(GetForegroundWindow(), focus.handle()) << "the focus should stay where it was";
  ASSERT_TRUE(waitUntil([&] { return displayText(main) != kZeroDisplay; }));

  // Running -> Stopped
  pressHotKey(hotKey.keys);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  const auto frozen = displayedMs(displayText(main));
  ASSERT_TRUE(frozen.has_value());

  // Stopped -> Running again, continuing from the frozen time
  pressHotKey(hotKey.keys);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  ASSERT_TRUE(waitUntil([&] { return displayedMs(displayText(main)) > frozen; }));
  pressHotKey(hotKey.keys);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  EXPECT_GT(displayedMs(displayText(main)), frozen);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, HotKeyFromSettings,
    ::testing::Values(HotKeyCase{"F9", 0, 10, {VK_F9}, {VK_F8}},
                      HotKeyCase{"CtrlF2", 2, 3, {VK_CONTROL, VK_F2}, {VK_F2}},
                      HotKeyCase{"AltF5", 3, 6, {VK_MENU, VK_F5}, {VK_CONTROL, VK_F5}},
                      HotKeyCase{"ShiftHome", 1, 23, {VK_SHIFT, VK_HOME}, {VK_HOME}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

using HeldHotKey = HayamiruTest;

// A key held down repeats its key-down as the keyboard's auto-repeat does: after a pause, then
// about 25 a second. The stopwatch toggles once for the whole hold, and again at the next
// press once the key has been let go.
TEST_F(HeldHotKey, TogglesOnceForAHoldOfOneAndAHalfSeconds) {
  app.writeSettings(savedSettings({"[System]", "Key2AddNumber=0", "Key2Number=10", ""}));  // F9
  const MainWindow main = launch();
  require(focus.activate(), "the driver's own window did not get the focus");
  pause(200ms);

  pressKey(VK_F9);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  pause(500ms);
  for (int repeat = 0; repeat < 25; ++repeat) {
    pressKey(VK_F9);
    pause(40ms);
    ASSERT_EQ(availability(main), kRunningPicture) << "toggled again at repeat " << repeat + 1;
  }
  releaseKey(VK_F9);
  pause(400ms);
  EXPECT_EQ(availability(main), kRunningPicture);

  pressHotKey({VK_F9});
  EXPECT_TRUE(waitForAvailability(main, kStoppedPicture)) << "a new press after the hold";
}

// The program's interface thread held still for a moment, as a piece of work holds it.
class BusyInterface {
 public:
  explicit BusyInterface(HWND window)
      : thread_(
            OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr))) {
    require(thread_ != nullptr && SuspendThread(thread_) != static_cast<DWORD>(-1),
            "the program's interface thread cannot be held");
  }
  ~BusyInterface() {
    ResumeThread(thread_);
    CloseHandle(thread_);
  }
  BusyInterface(const BusyInterface&) = delete;
  BusyInterface& operator=(const BusyInterface&) = delete;

 private:
  HANDLE thread_;
};

enum class Key { Press, Release };

struct BusyCase {
  const char* name;
  std::vector<Key> keys;  // F9, the hot key, while the program is busy; released after
  Availability after;     // from Reset
};

class HotKeyWhileBusy : public HayamiruTest, public ::testing::WithParamInterface<BusyCase> {};

// Every press counts once, in order, however many wait together; repeats never do, even those
// still waiting when the key has been let go.
TEST_P(HotKeyWhileBusy, CountsEveryPressOnceAndNoRepeat) {
  app.writeSettings(savedSettings({"[System]", "Key2AddNumber=0", "Key2Number=10", ""}));  // F9
  const MainWindow main = launch();
  require(focus.activate(), "the driver's own window did not get the focus");
  pause(200ms);

  // Each key event comes from a thread of its own: the system holds whoever sends input until
  // the program's keyboard watch has seen it, and gives up on the watch after two seconds. So
  // the events wait side by side, in the order they were sent, as a person's keyboard queues
  // them while the program is busy.
  std::vector<std::thread> keyboard;
  {
    const BusyInterface busy(main.window);
    for (const Key key : GetParam().keys) {
      keyboard.emplace_back([key] {
        if (key == Key::Press) {
          pressKey(VK_F9);
        } else {
          releaseKey(VK_F9);
        }
      });
      pause(60ms);  // the order of the queue
    }
  }
  for (std::thread& thread : keyboard) {
    thread.join();
  }
  EXPECT_TRUE(waitForAvailability(main, GetParam().after));
  releaseKey(VK_F9);
  pause(400ms);
  EXPECT_EQ(availability(main), GetParam().after) << "toggled again afterwards";

  // A press once the program is idle again toggles once more.
  pressHotKey({VK_F9});
  EXPECT_TRUE(waitForAvailability(
      main, GetParam().after == kRunningPicture ? kStoppedPicture : kRunningPicture));
}

INSTANTIATE_TEST_SUITE_P(
    PressesInOneBusyPeriod, HotKeyWhileBusy,
    ::testing::Values(
        // Start, then stop at once: the second press is still held when the program goes on.
        BusyCase{"TwoPresses", {Key::Press, Key::Release, Key::Press}, kStoppedPicture},
        BusyCase{"TwoPressesReleased",
                 {Key::Press, Key::Release, Key::Press, Key::Release},
                 kStoppedPicture},
        // One press held with three repeats, let go before the program goes on.
        BusyCase{"OnePressWithRepeatsReleased",
                 {Key::Press, Key::Press, Key::Press, Key::Press, Key::Release},
                 kRunningPicture},
        BusyCase{"ThreePresses",
                 {Key::Press, Key::Release, Key::Press, Key::Press, Key::Release, Key::Press},
                 kRunningPicture}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace e2e
