// The hot key after hundreds of presses on the start and stop buttons and dozens of trips
// through the hot-key dialog: every press releases the registration and its atom reference and
// makes them again, so any imbalance shows as a lost hot key, a second registration, or an
// atom reference that outlives the program.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "driver/input.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

namespace e2e {
namespace {

constexpr wchar_t kAtomName[] = L"Hayamiru";
constexpr int kDriverHotKeyId = 0x5A5A;

// Shift+F11: modifier row 1, key row 12.
constexpr int kModifierIndex = 1;
constexpr int kKeyIndex = 12;
constexpr UINT kModifiers = MOD_SHIFT;
constexpr UINT kVirtualKey = VK_F11;
const std::vector<WORD> kChord = {VK_SHIFT, VK_F11};

// The driver's own try at the combination: 0 when it could register it (and has let it go
// again), else the system's error.
DWORD driverRegistrationError(HWND window) {
  if (RegisterHotKey(window, kDriverHotKeyId, kModifiers, kVirtualKey)) {
    UnregisterHotKey(window, kDriverHotKeyId);
    return 0;
  }
  return GetLastError();
}

// One reference of the driver's own to the program's atom, for as long as the test runs.
class AtomReference {
 public:
  AtomReference() : atom_(GlobalAddAtomW(kAtomName)) {}
  ~AtomReference() { release(); }
  AtomReference(const AtomReference&) = delete;
  AtomReference& operator=(const AtomReference&) = delete;

  void release() {
    if (atom_ != 0) {
      GlobalDeleteAtom(atom_);
      atom_ = 0;
    }
  }

 private:
  ATOM atom_;
};

class HotKeyStress : public HayamiruTest {
 protected:
  void SetUp() override {
    // A program that a test ended by force never let go of its atom reference; global atoms
    // outlive processes. What earlier tests left behind is dropped so that this one counts from
    // nothing (no copy of the program runs between the tests).
    for (int left = 100'000; left > 0; --left) {
      const ATOM leaked = GlobalFindAtomW(kAtomName);
      if (leaked == 0) {
        break;
      }
      GlobalDeleteAtom(leaked);
    }
    ASSERT_EQ(GlobalFindAtomW(kAtomName), 0) << "the atom cannot be emptied";
  }

  void writeChoice(int modifierIndex, int keyIndex) {
    app.writeSettings(savedSettings({"[System]", "Key2AddNumber=" + std::to_string(modifierIndex),
                                     "Key2Number=" + std::to_string(keyIndex), ""}));
  }

  // A left press and release on `button`, then the buttons must show `after`. The press
  // re-registers the hot key before the release is handled, so once the click shows, the
  // registration of this press is in place.
  void leftPress(HWND button, const Availability& after) {
    const POINT at = screenCentre(button);
    pressMouse(Mouse::Left, at);
    releaseMouse(Mouse::Left, at);
    require(waitForAvailability(mainWindow_, after), "a left press was not taken as a click");
  }

  // One left press on whichever of start and stop is enabled.
  void pressStartOrStop() {
    const bool onStart = availability(mainWindow_).start;
    leftPress(onStart ? mainWindow_.start : mainWindow_.stop,
              onStart ? kRunningPicture : kStoppedPicture);
  }

  // A right press opens the dialog; it is closed again without a change. The button is let go
  // away from the dialog, where it opens no context menu.
  void dialogTrip(HWND button) {
    const POINT at = screenCentre(button);
    moveMouseTo(at);
    pressMouse(Mouse::Right, at);
    const HotKeyDialog dialog = app.waitForDialog();
    require(dialog.window != nullptr, "the dialog did not open");
    const POINT away{2, GetSystemMetrics(SM_CYSCREEN) - 2};
    releaseMouse(Mouse::Right, away);
    requestClose(dialog.window);
    require(waitUntil([&] { return !IsWindowVisible(dialog.window); }), "the dialog stays open");
    require(
        waitUntil([&] { return isEnabled(mainWindow_.window) && isTopmost(mainWindow_.window); }),
        "the main window did not come back after the dialog");
  }

  MainWindow mainWindow_;
};

TEST_F(HotKeyStress, HundredsOfPressesAndDialogsLeaveOneRegistrationAndOneAtomReference) {
  ASSERT_EQ(driverRegistrationError(focus.handle()), 0u) << "Shift+F11 is taken before the start";
  writeChoice(kModifierIndex, kKeyIndex);
  mainWindow_ = launch();
  ASSERT_NE(GlobalFindAtomW(kAtomName), 0) << "the running program holds no atom reference";
  EXPECT_EQ(driverRegistrationError(focus.handle()), DWORD{ERROR_HOTKEY_ALREADY_REGISTERED});

  // From here the atom has a reference of the driver's too: a program that let go of more
  // references than it took would take the driver's, and the atom would be gone at the end.
  AtomReference driversReference;

  const double pressesStarted = nowMs();
  for (int round = 0; round < 300; ++round) {
    pressStartOrStop();
    ASSERT_EQ(driverRegistrationError(focus.handle()), DWORD{ERROR_HOTKEY_ALREADY_REGISTERED})
        << "after left press " << round + 1;
  }
  const double dialogsStarted = nowMs();
  ASSERT_EQ(availability(mainWindow_), kStoppedPicture);
  for (int trip = 0; trip < 30; ++trip) {
    dialogTrip(mainWindow_.start);
  }
  const double dialogsEnded = nowMs();
  std::cout << "[ observed ] 300 left presses took " << dialogsStarted - pressesStarted
            << " ms, 30 dialog trips " << dialogsEnded - dialogsStarted << " ms\n";

  // The last trip re-registers right after the main window is topmost again.
  pause(300ms);
  EXPECT_EQ(driverRegistrationError(focus.handle()), DWORD{ERROR_HOTKEY_ALREADY_REGISTERED});
  pressHotKey(kChord);
  EXPECT_TRUE(waitForAvailability(mainWindow_, kRunningPicture)) << "the hot key is lost";
  pressHotKey(kChord);
  EXPECT_TRUE(waitForAvailability(mainWindow_, kStoppedPicture));

  EXPECT_EQ(closeAndWaitForExit(mainWindow_), 0u);
  EXPECT_NE(GlobalFindAtomW(kAtomName), 0) << "the program let go of the driver's reference";
  driversReference.release();
  EXPECT_EQ(GlobalFindAtomW(kAtomName), 0) << "the program left an atom reference behind";
  EXPECT_EQ(driverRegistrationError(focus.handle()), 0u) << "the registration outlived it";
}

TEST_F(HotKeyStress, WithNoKeyChosenNoAtomIsTakenAtAnyTime) {
  writeChoice(kModifierIndex, 0);
  mainWindow_ = launch();
  EXPECT_EQ(GlobalFindAtomW(kAtomName), 0) << "after the start";
  for (int press = 0; press < 20; ++press) {
    pressStartOrStop();
  }
  dialogTrip(mainWindow_.start);
  dialogTrip(mainWindow_.start);
  pause(300ms);
  EXPECT_EQ(GlobalFindAtomW(kAtomName), 0) << "after presses and dialogs";
  EXPECT_EQ(closeAndWaitForExit(mainWindow_), 0u);
  EXPECT_EQ(GlobalFindAtomW(kAtomName), 0) << "after the program closed";
}

}  // namespace
}  // namespace e2e
