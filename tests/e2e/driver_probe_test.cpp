// Checks of the driver itself on a tiny Win32 program, so that a failure in the program's own
// tests is not a fault of the driver.
#include <gtest/gtest.h>

#include "driver/clipboard.h"
#include "driver/files.h"
#include "driver/focus_window.h"
#include "driver/input.h"
#include "driver/process.h"
#include "driver/text.h"
#include "driver/windows.h"

namespace e2e {
namespace {

// Starts a fresh probe program in its own temporary folder for each test and looks up its window,
// button and edit field. The edit field is how the tests learn what reached the probe.
class DriverOnProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = makeTemporaryFolder(L"hayamiru-e2e-probe");
    probe = std::make_unique<Process>(windowsPathFromBuildPath(HAYAMIRU_E2E_PROBE), folder);
    window = waitForVisibleWindow(probe->id(), L"探査プログラム", L"HayamiruE2EProbe");
    // A fatal failure here skips the test body, though TearDown still runs. It must come before
    // the child lookups, because EnumChildWindows with a null parent lists top-level windows
    // instead.
    ASSERT_NE(window, nullptr);
    button = findChildByText(window, L"押す");
    edit = findChildByClass(window, L"Edit");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(edit, nullptr);
  }
  void TearDown() override {
    // The Process object goes first, then the folder it was given.
    probe.reset();
    removeFolder(folder);
  }

  bool editShows(std::wstring_view text) {
    return waitUntil([&] { return windowText(edit) == text; });
  }

  std::wstring folder;
  std::unique_ptr<Process> probe;
  HWND window = nullptr;
  HWND button = nullptr;
  HWND edit = nullptr;
};

TEST_F(DriverOnProbe, RealClicksAndHotKeysReachTheProgramAndItsExitCodeComesBack) {
  EXPECT_TRUE(isTopmost(window));
  EXPECT_EQ(clientSize(window).cx, 240);
  EXPECT_EQ(clientSize(window).cy, 60);

  clickWindow(button);
  EXPECT_TRUE(editShows(L"clicks=1 hotkeys=0"));
  // The right click must add nothing: one left click before it and one after give clicks=2,
  // whereas a counted right click would give 3.
  clickWindow(button, Mouse::Right);  // a push button clicks on the left button only
  clickWindow(button);
  EXPECT_TRUE(editShows(L"clicks=2 hotkeys=0"));

  // With the focus on the driver's window, the keys can reach the probe only as a registered hot
  // key. Two different keys are pressed and the count rises to 1, so just one of them may count.
  FocusWindow focus;
  ASSERT_TRUE(focus.activate());
  pressChord({VK_F8});
  pressChord({VK_F9});
  EXPECT_TRUE(editShows(L"clicks=2 hotkeys=1"));

  requestClose(window);
  EXPECT_EQ(probe->waitForExit(kReactionTimeout), std::optional<DWORD>(7));
}

TEST_F(DriverOnProbe, ClipboardTextRoundTripsThroughTheSystem) {
  FocusWindow owner;
  // Japanese characters, an ideographic space and ASCII together, so that a lossy conversion on
  // the way shows in the comparison.
  const std::wstring text = L"計測\u3000テスト 1.40";
  ASSERT_TRUE(setClipboardText(owner.handle(), text));
  EXPECT_EQ(clipboardText(), std::optional<std::wstring>(text));
}

}  // namespace
}  // namespace e2e
