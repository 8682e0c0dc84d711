// The hot-key dialog's window, or one of its controls, refused by the system at its first
// showing: the error is shown, the program goes on as before the right press, and a later
// right press opens the whole dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/combo_box.h"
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
  void TearDown() override { SetEnvironmentVariableW(kRefusedVariable, nullptr); }

  // A right press on the start button, for a dialog that the system refuses: the error is
  // shown, and the program is back as before the press once it is dismissed.
  void expectRefusalReported(const MainWindow& main) {
    const POINT pressedAt = screenCentre(main.start);
    moveMouseTo(pressedAt);
    pressMouse(Mouse::Right, pressedAt);
    const HWND box = waitForMessageBox(app.processId(), kErrorCaption);
    releaseMouse(Mouse::Right, {2, GetSystemMetrics(SM_CYSCREEN) - 2});
    ASSERT_NE(box, nullptr) << "the refusal was not reported";
    EXPECT_EQ(messageBoxText(box).rfind(L"ウィンドウを作成できません。", 0), 0u)
        << narrow(messageBoxText(box));
    ASSERT_TRUE(dismissMessageBox(box));

    EXPECT_TRUE(waitUntil([&] { return isEnabled(main.window); })) << "the main window is disabled";
    EXPECT_TRUE(waitUntil([&] { return isTopmost(main.window); })) << "no longer on top";
  }

  // The program started, with a name typed and its window moved, which it saves at its end.
  MainWindow launchNamedAndMoved() {
    const MainWindow main = launch();
    SetWindowTextW(main.name, L"チームB");
    SetWindowPos(main.window, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return main;
  }

  // The dialog's close box gives the main window back as it was, and the main window's close
  // box ends the program.
  void closeDialogAndProgram(const MainWindow& main, const HotKeyDialog& dialog) {
    requestClose(dialog.window);
    ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(dialog.window); }));
    EXPECT_TRUE(waitUntil([&] { return isEnabled(main.window) && isTopmost(main.window); }));
    EXPECT_EQ(closeAndWaitForExit(main), 0u);
  }

  static constexpr wchar_t kRefusedVariable[] = L"HAYAMIRU_E2E_REFUSED";
};

TEST_F(RefusedDialog, LeavesTheMainWindowAsItWasAndALaterRightPressOpensTheDialog) {
  const MainWindow main = launchNamedAndMoved();
  expectRefusalReported(main);

  // The next right press makes the dialog's window after all.
  const HotKeyDialog dialog = rightPressForDialog(main.start);
  ASSERT_NE(dialog.window, nullptr) << "a later right press does not open the dialog";
  EXPECT_FALSE(isEnabled(main.window)) << "the main window takes input under the dialog";

  // The name and place are saved at the end.
  closeDialogAndProgram(main, dialog);
  EXPECT_EQ(app.settingsBytes(),
            savedSettings({"[System]", "Form1Top=50", "Form1Left=40", "NAME=チームB", ""}));
}

// The instruction text is the dialog's last control: the lists were made and filled before it
// was refused. The next right press makes the dialog again with every control, each showing
// what it did.
TEST_F(RefusedDialog, ARefusedControlIsThereWithTheWholeDialogAtTheNextRightPress) {
  ASSERT_TRUE(SetEnvironmentVariableW(kRefusedVariable, L"instructions"));
  app.writeSettings(savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=10", ""}));
  const MainWindow main = launchNamedAndMoved();
  expectRefusalReported(main);

  const HotKeyDialog dialog = rightPressForDialog(main.start);
  ASSERT_NE(dialog.window, nullptr) << "a later right press does not open the dialog";
  ASSERT_NE(dialog.memo, nullptr) << "the dialog opens without its instruction text";
  EXPECT_EQ(windowText(dialog.memo), instructionText(L"Hayamiru"));
  ASSERT_TRUE(dialog.modifierList && dialog.keyList) << "a list is missing";
  EXPECT_EQ(comboItemCount(dialog.modifierList), 4);
  EXPECT_EQ(comboItemCount(dialog.keyList), 29);
  EXPECT_EQ(comboSelection(dialog.modifierList), 2);
  EXPECT_EQ(comboSelection(dialog.keyList), 10);
  // Two captions, two lists and the instruction text, each once.
  const auto controls = descendants(dialog.window);
  EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                          [&](HWND control) { return GetParent(control) == dialog.window; }),
            5);
  closeDialogAndProgram(main, dialog);
  EXPECT_EQ(app.settingsBytes(),
            savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=10", "Form1Top=50",
                           "Form1Left=40", "NAME=チームB", ""}));
}

}  // namespace
}  // namespace e2e
