// The hot-key dialog's window refused by the system at its first showing: the error is shown,
// and the program goes on as before the right press.
#include <gtest/gtest.h>

#include <string>

#include "driver/input.h"
#include "driver/message_box.h"
#include "driver/text.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

#ifndef HAYAMIRU_E2E_REFUSED_DIALOG
#define HAYAMIRU_E2E_REFUSED_DIALOG ""
#endif

namespace e2e {
namespace {

class RefusedDialog : public HayamiruTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CopyFileW(windowsPathFromBuildPath(HAYAMIRU_E2E_REFUSED_DIALOG).c_str(),
                          app.exePath().c_str(), FALSE));
  }
};

TEST_F(RefusedDialog, LeavesTheMainWindowAsItWasAndALaterRightPressOpensTheDialog) {
  const MainWindow main = launch();
  SetWindowTextW(main.name, L"チームB");
  SetWindowPos(main.window, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const POINT away{2, GetSystemMetrics(SM_CYSCREEN) - 2};

  const POINT pressedAt = screenCentre(main.start);
  moveMouseTo(pressedAt);
  pressMouse(Mouse::Right, pressedAt);
  const HWND box = waitForMessageBox(app.processId(), kErrorCaption);
  releaseMouse(Mouse::Right, away);
  ASSERT_NE(box, nullptr) << "the refusal was not reported";
  EXPECT_EQ(messageBoxText(box).rfind(L"ウィンドウを作成できません。", 0), 0u)
      << narrow(messageBoxText(box));
  ASSERT_TRUE(dismissMessageBox(box));

  EXPECT_TRUE(waitUntil([&] { return isEnabled(main.window); })) << "the main window is disabled";
  EXPECT_TRUE(waitUntil([&] { return isTopmost(main.window); })) << "no longer on top";

  // The next right press makes the dialog's window after all.
  moveMouseTo(pressedAt);
  pressMouse(Mouse::Right, pressedAt);
  const HotKeyDialog dialog = app.waitForDialog();
  releaseMouse(Mouse::Right, away);
  ASSERT_NE(dialog.window, nullptr) << "a later right press does not open the dialog";
  EXPECT_FALSE(isEnabled(main.window)) << "the main window takes input under the dialog";
  requestClose(dialog.window);
  ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(dialog.window); }));
  EXPECT_TRUE(waitUntil([&] { return isEnabled(main.window) && isTopmost(main.window); }));

  // The close box ends the program and the name and place are saved.
  EXPECT_EQ(closeAndWaitForExit(main), 0u);
  EXPECT_EQ(app.settingsBytes(),
            savedSettings({"[System]", "Form1Top=50", "Form1Left=40", "NAME=チームB", ""}));
}

}  // namespace
}  // namespace e2e
