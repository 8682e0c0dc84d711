/*
 * Drives the hot-key settings dialog through the in-memory toolkit: a settings text is stored, the
 * windows are created from it, and list choices are made as a user would make them. Each choice is
 * then followed to two places, the bytes of the settings file and the indexes held by the main
 * window, which registers the hot key from them. The settings must be written before
 * createWindows(), because the stored choice is taken over there.
 */
#include <gtest/gtest.h>

#include "app/app_fixture.h"

namespace hayamiru::tests {
namespace {

class HotKeyDialog : public AppFixture {};

// Index 28 is the last of the 29 key entries, so this also covers the upper end of the valid
// range.
TEST_F(HotKeyDialog, ListsInstructionAndStoredChoiceAtCreation) {
  writeSettings("[System]\nKey2AddNumber=1\nKey2Number=28\n");
  createWindows();

  ASSERT_EQ(modifierList().itemCount(), 4);
  ASSERT_EQ(keyList().itemCount(), 29);
  EXPECT_EQ(modifierList().itemText(2), "Ctl");
  EXPECT_EQ(keyList().itemText(0), "キーで操作しない");
  EXPECT_EQ(keyList().itemText(28), "PrtSc");
  EXPECT_EQ(modifierList().itemIndex(), 1);
  EXPECT_EQ(keyList().itemIndex(), 28);
  EXPECT_FALSE(dialog().visible());

  const std::string memo = dialog().memos.at(0)->text();
  EXPECT_NE(memo.find("\r\n\r\n「Hayamiru」を右クリックして[プロパティ]を開き、"),
            std::string::npos);
  EXPECT_EQ(memo.substr(memo.size() - 2), "\r\n");
}

TEST_F(HotKeyDialog, ChangeSavesBothIndexesAndHandsThemToTheMainWindow) {
  writeSettings(afterFirstRun());
  createWindows();

  // One choice writes both indexes; the untouched key list contributes its current 0.
  modifierList().choose(2);
  EXPECT_EQ(settingsBytes(),
            std::string(kBom) +
                "[System]\r\nForm1Top=477\r\nForm1Left=799\r\n"
                "NAME=名無しさんチーム\r\nKey2AddNumber=2\r\nKey2Number=0\r\n\r\n");
  keyList().choose(3);
  EXPECT_EQ(settingsBytes(),
            std::string(kBom) +
                "[System]\r\nForm1Top=477\r\nForm1Left=799\r\n"
                "NAME=名無しさんチーム\r\nKey2AddNumber=2\r\nKey2Number=3\r\n\r\n");
  EXPECT_EQ(form3->int_cb_KeyAdd2, 2);
  EXPECT_EQ(form3->int_cb_Key2, 3);
  EXPECT_TRUE(mainForm().hotKeys.empty());  // registered only when the dialog has closed
}

// The lists accept 0 to 3 and 0 to 28, so 7 and 40 select nothing.
TEST_F(HotKeyDialog, OutOfRangeStoredIndexShowsNoSelectionAndIsSavedAsMinusOne) {
  writeSettings("[System]\nKey2AddNumber=7\nKey2Number=40\n");
  createWindows();
  EXPECT_EQ(form3->int_cb_Key2, 40);  // the main window keeps the stored value
  EXPECT_EQ(modifierList().itemIndex(), -1);
  EXPECT_EQ(keyList().itemIndex(), -1);

  modifierList().choose(1);
  EXPECT_EQ(settingsBytes(),
            std::string(kBom) + "[System]\r\nKey2AddNumber=1\r\nKey2Number=-1\r\n\r\n");
  EXPECT_EQ(form3->int_cb_Key2, -1);
  // An index of -1 must lead to no registration, just like having no key chosen.
  form3->SetHotKey2();
  EXPECT_TRUE(mainForm().hotKeys.empty());
}

TEST_F(HotKeyDialog, FailedSaveKeepsTheMainWindowsChoice) {
  writeSettings("[System]\nKey2AddNumber=0\nKey2Number=5\n");
  createWindows();
  files.createFailure = "アクセスが拒否されました。";

  // The main window takes over a choice only once it is saved, so it stays at 5 while the list
  // already shows 9.
  keyList().choose(9);
  ASSERT_EQ(app.errorBoxes.size(), 1u);
  EXPECT_EQ(keyList().itemIndex(), 9);
  EXPECT_EQ(form3->int_cb_Key2, 5);
  EXPECT_EQ(settingsBytes(), "[System]\nKey2AddNumber=0\nKey2Number=5\n");
}

TEST_F(HotKeyDialog, ReopeningShowsTheLastSelectionsNotTheFile) {
  createWindows();
  app.whileModal = [&](FakeForm&) { keyList().choose(4); };
  startButton().press(ui::MouseButton::Right);

  writeSettings("[System]\nKey2Number=7\n");
  // Neither an index nor the -1 of an empty selection, so the final check fails if the dialog
  // never opened.
  int shownIndex = -2;
  app.whileModal = [&](FakeForm&) { shownIndex = keyList().itemIndex(); };
  startButton().press(ui::MouseButton::Right);
  EXPECT_EQ(shownIndex, 4);
}

}  // namespace
}  // namespace hayamiru::tests
