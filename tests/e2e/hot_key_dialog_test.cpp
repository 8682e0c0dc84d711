// The hot-key dialog, opened by a right press on the start or stop button: its lists and
// text, the settings file it writes on every change, and the hot key that follows it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "driver/combo_box.h"
#include "driver/input.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

namespace e2e {
namespace {

constexpr std::array<std::wstring_view, 4> kModifierItems = {L"なし", L"Shift", L"Ctl", L"Alt"};
constexpr std::array<std::wstring_view, 29> kKeyItems = {L"キーで操作しない",
                                                         L"Esc",
                                                         L"F1",
                                                         L"F2",
                                                         L"F3",
                                                         L"F4",
                                                         L"F5",
                                                         L"F6",
                                                         L"F7",
                                                         L"F8",
                                                         L"F9",
                                                         L"F10",
                                                         L"F11",
                                                         L"F12",
                                                         L"Scroll Lock",
                                                         L"Pause",
                                                         L"Tab",
                                                         L"半角/全角",
                                                         L"無変換",
                                                         L"変換",
                                                         L"カタカナ/ひらがな",
                                                         L"Insert",
                                                         L"Delete",
                                                         L"Home",
                                                         L"End",
                                                         L"Page Up",
                                                         L"Page Down",
                                                         L"Num Lock",
                                                         L"PrtSc"};

class HotKeySettingsDialog : public HayamiruTest {
 protected:
  // A right press on `button` opens the dialog; the main window steps down meanwhile.
  HotKeyDialog openDialog(const MainWindow& main, HWND button) {
    const HotKeyDialog dialog = rightPressForDialog(button);
    require(dialog.window != nullptr, "the dialog did not open");
    require(dialog.modifierList && dialog.keyList && dialog.memo, "a control of the dialog");
    EXPECT_FALSE(isTopmost(main.window)) << "the main window stays topmost under the dialog";
    EXPECT_FALSE(isEnabled(main.window)) << "the main window stays enabled under the dialog";
    EXPECT_FALSE(isTopmost(dialog.window)) << "the dialog is topmost";
    EXPECT_EQ(SendMessageW(dialog.memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0)
        << "the instruction text does not open at its first line";
    return dialog;
  }
  void closeDialog(const MainWindow& main, const HotKeyDialog& dialog) {
    requestClose(dialog.window);
    require(waitUntil([&] { return !IsWindowVisible(dialog.window); }), "the dialog stays open");
    require(waitUntil([&] { return isEnabled(main.window); }), "the main window stays disabled");
    EXPECT_TRUE(waitUntil([&] { return isTopmost(main.window); }, 2s))
        << "the main window is not topmost again after the dialog";
    // Right after the return to topmost the program registers the hot key afresh; a key
    // pressed before that would still reach the old registration.
    pause(200ms);
  }
  // A choice in a list, and the settings file that it must leave behind.
  void choose(HWND list, int index, const std::string& expectedFile) {
    selectComboItem(list, index);
    EXPECT_TRUE(waitUntil([&] { return app.settingsBytes() == expectedFile; }))
        << "settings file: " << ::testing::PrintToString(app.settingsBytes().value_or("(none)"))
        << "\nexpected: " << ::testing::PrintToString(expectedFile);
  }
  // True if the buttons no longer show `from` a short while after `keys` are pressed.
  bool toggles(const MainWindow& main, const std::vector<WORD>& keys, const Availability& from) {
    pressHotKey(keys);
    pause(400ms);
    return availability(main) != from;
  }
};

TEST_F(HotKeySettingsDialog, FirstChoiceIsWrittenAtOnceAndTakesEffectWhenTheDialogCloses) {
  const MainWindow main = launch();
  HotKeyDialog dialog = openDialog(main, main.start);

  ASSERT_EQ(comboItemCount(dialog.modifierList), 4);
  ASSERT_EQ(comboItemCount(dialog.keyList), 29);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(comboItemText(dialog.modifierList, i), kModifierItems[i]) << "modifier " << i;
  }
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(comboItemText(dialog.keyList, i), kKeyItems[i]) << "key " << i;
  }
  EXPECT_EQ(comboSelection(dialog.modifierList), 0);
  EXPECT_EQ(comboSelection(dialog.keyList), 0);
  EXPECT_EQ(windowText(dialog.memo), instructionText(L"Hayamiru"));
  EXPECT_EQ(windowText(dialog.window), kDialogCaption);
  EXPECT_EQ(clientSize(dialog.window).cx, 266);
  EXPECT_EQ(clientSize(dialog.window).cy, 249);
  EXPECT_FALSE(app.settingsBytes().has_value()) << "opening the dialog wrote the file";
  capture(dialog.window, "dialog");

  choose(dialog.modifierList, 2,
         savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=0", ""}));
  choose(dialog.keyList, 3, savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=3", ""}));
  closeDialog(main, dialog);

  EXPECT_FALSE(toggles(main, {VK_F2}, kResetPicture)) << "F2 without Ctrl";
  EXPECT_TRUE(toggles(main, {VK_CONTROL, VK_F2}, kResetPicture)) << "Ctrl+F2";
  EXPECT_EQ(availability(main), kRunningPicture);

  // Reopened, the dialog shows the choice of its last showing.
  dialog = openDialog(main, main.stop);
  EXPECT_EQ(comboSelection(dialog.modifierList), 2);
  EXPECT_EQ(comboSelection(dialog.keyList), 3);
  closeDialog(main, dialog);

  // The first close appends the window's keys after the hot-key keys.
  const RECT outer = windowRect(main.window);
  EXPECT_EQ(closeAndWaitForExit(main), 0u);
  EXPECT_EQ(app.settingsBytes(), savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=3",
                                                "Form1Top=" + std::to_string(outer.top),
                                                "Form1Left=" + std::to_string(outer.left),
                                                "NAME=名無しさんチーム", ""}));
}

TEST_F(HotKeySettingsDialog, TheOldHotKeyWorksWhileTheDialogIsOpenAndNoLongerAfterwards) {
  app.writeSettings(savedSettings({"[System]", "Key2AddNumber=0", "Key2Number=10", ""}));
  const MainWindow main = launch();
  const HotKeyDialog dialog = openDialog(main, main.start);
  EXPECT_EQ(comboSelection(dialog.modifierList), 0);
  EXPECT_EQ(comboSelection(dialog.keyList), 10);
  EXPECT_EQ(comboItemText(dialog.keyList, comboSelection(dialog.keyList)), L"F9");

  choose(dialog.modifierList, 2,
         savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=10", ""}));
  choose(dialog.keyList, 3, savedSettings({"[System]", "Key2AddNumber=2", "Key2Number=3", ""}));

  // Until the dialog closes, F9 still starts the run and the display keeps counting.
  EXPECT_TRUE(toggles(main, {VK_F9}, kResetPicture)) << "F9 while the dialog is open";
  EXPECT_EQ(availability(main), kRunningPicture);
  EXPECT_TRUE(waitUntil([&] { return displayText(main) != kZeroDisplay; }));
  EXPECT_FALSE(toggles(main, {VK_CONTROL, VK_F2}, kRunningPicture))
      << "Ctrl+F2 before the dialog closed";
  EXPECT_TRUE(IsWindowVisible(dialog.window));

  closeDialog(main, dialog);
  EXPECT_FALSE(toggles(main, {VK_F9}, kRunningPicture)) << "F9 after the dialog closed";
  EXPECT_TRUE(toggles(main, {VK_CONTROL, VK_F2}, kRunningPicture)) << "Ctrl+F2";
  EXPECT_EQ(availability(main), kStoppedPicture);
}

// Most runs never open the dialog: its window is made at its first showing, not at start.
TEST_F(HotKeySettingsDialog, ItsWindowIsMadeAtItsFirstShowing) {
  const auto dialogWindows = [&] {
    int count = 0;
    for (HWND window : topLevelWindows(app.processId())) {
      count += windowText(window) == kDialogCaption ? 1 : 0;
    }
    return count;
  };
  const MainWindow main = launch();
  pause(300ms);
  EXPECT_EQ(dialogWindows(), 0) << "the dialog's window exists before its first showing";
  const HotKeyDialog dialog = openDialog(main, main.start);
  EXPECT_EQ(dialogWindows(), 1);
  closeDialog(main, dialog);
  EXPECT_EQ(dialogWindows(), 1) << "closing the dialog keeps its window for the next showing";
}

TEST_F(HotKeySettingsDialog, OnlyARightPressOnAnEnabledStartOrStopOpensIt) {
  const MainWindow main = launch();
  // Stop is disabled in Reset; a middle press on start neither opens the dialog nor clicks.
  click(main.stop, Mouse::Right);
  click(main.start, Mouse::Middle);
  pause(500ms);
  EXPECT_EQ(findVisibleWindow(app.processId(), kDialogCaption), nullptr);
  EXPECT_EQ(availability(main), kResetPicture);
  EXPECT_TRUE(isTopmost(main.window));
}

}  // namespace
}  // namespace e2e
