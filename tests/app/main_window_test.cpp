/*
 * Works the main window like a user, with mouse presses, hot-key messages, close requests and a
 * hand-driven clock, and checks what follows in the display, the buttons, the clipboard, the
 * settings file and the toolkit's call log. Settings, if a test needs them, are stored before
 * createWindows(), which loads them. Time moves only when a test moves it: elapse() lets the
 * display follow the run, while adding to app.clock.now passes time without a tick. Tests of
 * ordering clear app.log first, so that calls from creation don't count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_fixture.h"
#include "hayamiru/core/hot_key_tables.h"
#include "support/caption.h"

namespace hayamiru::tests {
namespace {

using ui::MouseButton;

class MainWindow : public AppFixture {};

TEST_F(MainWindow, FirstStartIsCentredWithDefaultsAndWritesNothing) {
  createWindows();

  // A 1920 x 1040 work area and an outer size of 322 x 85 place the window at 477, 799.
  EXPECT_EQ(mainForm().top(), 477);
  // (1040 - 85) / 2 = 477.5 is cut to 477, and (1920 - 322) / 2 is exactly 799.
  EXPECT_EQ(mainForm().left(), 799);
  EXPECT_EQ(nameBox().text(), "名無しさんチーム");
  EXPECT_EQ(display(), "00:00:00.000");
  // A letter marks a button that can be used and a dash one that can't, in the order start, stop,
  // copy, reset.
  EXPECT_EQ(availability(), "S---");
  EXPECT_FALSE(timer().enabled());
  EXPECT_EQ(startButton().caption(), "計測\r\nスタート");
  EXPECT_EQ(stopButton().caption(), "計測\r\nストップ");
  EXPECT_EQ(copyButton().caption(), "結果\r\nCOPY");
  EXPECT_EQ(resetButton().caption(), "リセ\r\nット");
  EXPECT_TRUE(mainForm().hotKeys.empty());
  EXPECT_FALSE(settingsBytes().has_value());
  EXPECT_TRUE(app.errorBoxes.empty());
}

TEST_F(MainWindow, StoredSettingsAreAppliedUnchanged) {
  writeSettings(std::string(kBom) +
                "[System]\r\nForm1Top=-5000\r\nForm1Left=0x10\r\nNAME=チームA\r\n"
                "Key2AddNumber=2\r\nKey2Number=3\r\n\r\n");
  createWindows();

  // A position far outside the work area is kept, not moved back onto the screen, and a number may
  // be hexadecimal: 0x10 gives 16.
  EXPECT_EQ(mainForm().top(), -5000);
  EXPECT_EQ(mainForm().left(), 16);
  EXPECT_EQ(nameBox().text(), "チームA");
  EXPECT_EQ(form3->int_cb_KeyAdd2, 2);
  EXPECT_EQ(form3->int_cb_Key2, 3);
  ASSERT_EQ(mainForm().hotKeys.size(), 1u);
  // Modifier index 2 selects Ctrl, and key index 3 selects virtual key 0x71, which is F2.
  EXPECT_EQ(mainForm().hotKeys.begin()->second, std::make_pair(core::kModControl, 0x71u));
}

// A failed load is reported but doesn't stop creation: both windows exist with the texts, position
// and enabled buttons they were built with, and the file keeps its bytes.
TEST_F(MainWindow, UnreadableSettingsLeaveTheStoredLayoutAndNoHotKey) {
  const std::string utf16 = "\xFF\xFE[\0S\0]\0";
  writeSettings(utf16);
  createWindows();

  const std::string message =
      "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません.";
  ASSERT_EQ(app.errorBoxes.size(), 2u);  // the main window's load, then the dialog's
  EXPECT_EQ(app.errorBoxes[0], std::make_pair(std::string("Hayamiru"), message));
  EXPECT_EQ(app.errorBoxes[1].second, message);
  EXPECT_EQ(mainForm().top(), 0);
  EXPECT_EQ(mainForm().left(), 0);
  EXPECT_EQ(nameBox().text(), "edtNAME");
  EXPECT_EQ(startButton().caption(), "スタート");
  EXPECT_EQ(resetButton().caption(), "リセット");
  EXPECT_EQ(availability(), "SECR");
  EXPECT_EQ(display(), "00:00:00.000");
  EXPECT_TRUE(mainForm().hotKeys.empty());
  EXPECT_EQ(modifierList().itemIndex(), -1);
  EXPECT_EQ(modifierList().itemCount(), 4);
  EXPECT_EQ(settingsBytes(), utf16);
}

TEST_F(MainWindow, ButtonsFollowTheRunAndContinuationsAddUp) {
  createWindows();

  startButton().click();
  EXPECT_EQ(availability(), "-E--");
  EXPECT_EQ(display(), "00:00:00.000");  // until the first tick
  elapse(300);
  EXPECT_EQ(display(), "00:00:00.300");
  app.clock.now += 83'156;
  stopButton().click();
  // 300 + 83,156 = 83,456 ms. The second part passed without a tick, so stopping has to read the
  // clock itself instead of keeping the last displayed value.
  EXPECT_EQ(display(), "00:01:23.456");
  EXPECT_EQ(availability(), "S-CR");

  app.clock.now += 10'000;  // stopped time does not count
  startButton().click();
  EXPECT_EQ(display(), "00:01:23.456");
  elapse(2'400);
  app.clock.now += 100;
  stopButton().click();
  // The second run adds 2,400 + 100 ms to the earlier 83,456, giving 85,956; the 10,000 ms spent
  // stopped are left out.
  EXPECT_EQ(display(), "00:01:25.956");

  resetButton().click();
  EXPECT_EQ(display(), "00:00:00.000");
  EXPECT_EQ(availability(), "S---");
  startButton().click();
  elapse(300);
  EXPECT_EQ(display(), "00:00:00.300");  // a fresh start after reset
}

TEST_F(MainWindow, CopyPutsTheResultLineOnTheClipboard) {
  createWindows();
  startButton().click();
  app.clock.now += 3'723'004;  // 1 h 2 min 3.004 s
  stopButton().click();
  copyButton().click();

  EXPECT_EQ(app.clipboard,
            "名無しさんチームのただいまの記録 『 01時間 02分 03.004秒 』(2024/04/05 "
            "21:07　" HAYAMIRU_TEST_CAPTION " 調べ)");

  // An empty name leaves the rest of the line as it is. The regional separators change the date
  // and the time of day, but not the decimal point in the measured seconds.
  nameBox().setText("");
  app.regional.value = {"-", "."};
  copyButton().click();
  EXPECT_EQ(app.clipboard,
            "のただいまの記録 『 01時間 02分 03.004秒 』(2024-04-05 21.07　" HAYAMIRU_TEST_CAPTION
            " 調べ)");
}

TEST_F(MainWindow, ClipboardHeldByAnotherProgramIsReportedAndChangesNothing) {
  createWindows();
  startButton().click();
  app.clock.now += 5'123;
  stopButton().click();
  app.clipboardHeldByAnother = true;
  copyButton().click();

  ASSERT_EQ(app.errorBoxes.size(), 1u);
  EXPECT_EQ(app.errorBoxes[0].second, "クリップボード アクセスが拒否されました を開けません.");
  EXPECT_EQ(app.clipboard, "(previous content)");
  // The result is still there and copying stays available, so the user can simply try again.
  EXPECT_EQ(availability(), "S-CR");
  EXPECT_EQ(display(), "00:00:05.123");
}

TEST_F(MainWindow, TimerThatCannotStartIsReportedAndStartStaysAvailable) {
  createWindows();
  timer().failToEnable = true;
  startButton().click();

  ASSERT_EQ(app.errorBoxes.size(), 1u);
  EXPECT_EQ(app.errorBoxes[0].second, "タイマーを取得できません.");
  EXPECT_EQ(availability(), "S---");
  timer().failToEnable = false;
  // A second attempt has to work, which shows that the failed one left no half-started run behind.
  startButton().click();
  EXPECT_EQ(availability(), "-E--");
}

TEST_F(MainWindow, CloseSavesPositionAndNameByteExact) {
  createWindows();
  mainForm().setTop(120);
  mainForm().setLeft(-35);
  // The spaces around the name must survive saving; trimming them would change the user's text.
  nameBox().setText(" 赤組 ");
  ASSERT_TRUE(mainForm().requestClose());

  EXPECT_EQ(settingsBytes(), std::string(kBom) +
                                 "[System]\r\nForm1Top=120\r\nForm1Left=-35\r\n"
                                 "NAME= 赤組 \r\n\r\n");
  EXPECT_TRUE(app.terminated);
}

TEST_F(MainWindow, CloseThatCannotSaveIsAbandonedEveryTime) {
  createWindows();
  // The system's message ends in a line break, which must be gone before the closing full stop is
  // added to the error text.
  files.createFailure = "アクセスが拒否されました。\r\n";

  // The second round shows that a failed save isn't remembered as done: closing is refused again
  // and a second box appears.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(mainForm().requestClose());
  }
  EXPECT_FALSE(app.terminated);
  ASSERT_EQ(app.errorBoxes.size(), 2u);
  EXPECT_EQ(app.errorBoxes[1].second,
            "ファイル \"C:\\Tools\\Hayamiru.exe_ユーザー設定.ini\" を作成できません。"
            "アクセスが拒否されました。.");
}

TEST_F(MainWindow, HotKeyTogglesByTheTimerWhateverTheButtonsShow) {
  writeSettings("[System]\nKey2Number=10\n");
  createWindows();
  const std::int32_t id = registeredId();
  ASSERT_NE(id, 0);

  mainForm().sendHotKey(id + 1);  // not ours
  EXPECT_FALSE(timer().enabled());

  mainForm().sendHotKey(id);
  EXPECT_EQ(availability(), "-E--");
  app.clock.now += 1'500;
  mainForm().sendHotKey(id);
  EXPECT_EQ(display(), "00:00:01.500");
  // These 700 ms fall between the stop and the next start, so the final time is 1,500 + 250 =
  // 1,750 ms.
  app.clock.now += 700;
  mainForm().sendHotKey(id);  // continues the stopped run
  app.clock.now += 250;
  mainForm().sendHotKey(id);
  EXPECT_EQ(display(), "00:00:01.750");
}

TEST_F(MainWindow, EveryPressRegistersTheHotKeyAgainBeforeTheClick) {
  writeSettings("[System]\nKey2Number=2\nKey2AddNumber=3\n");
  createWindows();
  const std::int32_t id = registeredId();
  app.log.clear();

  startButton().click();
  // The old atom reference goes before the registration; the new identifier is whatever the
  // atom yields now.
  const std::string reRegistered = "RegisterHotKey " + std::to_string(registeredId()) + " 1 112";
  const CallLog expected{"GlobalDeleteAtom " + std::to_string(id),
                         "UnregisterHotKey " + std::to_string(id), "GlobalAddAtom Hayamiru",
                         reRegistered, "timer on"};
  // Guards the range below, which would run past the end of a shorter log.
  ASSERT_GE(app.log.size(), expected.size());
  EXPECT_EQ(CallLog(app.log.begin(), app.log.begin() + 5), expected);

  app.log.clear();
  stopButton().press(MouseButton::Middle);
  EXPECT_TRUE(timer().enabled());  // a middle press is no click
  EXPECT_EQ(app.log.back(), "RegisterHotKey " + std::to_string(registeredId()) + " 1 112");
  // Each registration gives back the previous atom reference, so the count stays at 1 however
  // often a button is pressed.
  EXPECT_EQ(app.atoms.at("Hayamiru").second, 1);
}

TEST_F(MainWindow, RightPressShowsTheDialogNotTopmostThenRegistersTheNewChoice) {
  createWindows();
  startButton().click();
  app.log.clear();
  // Runs while the dialog is open, so the choices made here are registered only after it closes.
  app.whileModal = [&](FakeForm&) {
    EXPECT_FALSE(mainForm().stayOnTop());
    elapse(600);  // the run goes on counting meanwhile
    keyList().choose(6);
    modifierList().choose(3);
  };
  stopButton().press(MouseButton::Right);

  EXPECT_TRUE(mainForm().stayOnTop());
  EXPECT_TRUE(timer().enabled());
  EXPECT_EQ(display(), "00:00:00.600");
  const CallLog& log = app.log;
  // Gives the position of the first match, or log.size() if there is none, so the left-hand entry
  // of each comparison below must be present.
  const auto at = [&](const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) - log.begin();
  };
  EXPECT_LT(at(HAYAMIRU_TEST_CAPTION " not topmost"),
            at("showModal スタート/ストップボタンを操作"));
  EXPECT_LT(at("hide スタート/ストップボタンを操作"), at(HAYAMIRU_TEST_CAPTION " topmost"));
  EXPECT_LT(at(HAYAMIRU_TEST_CAPTION " topmost"), at("GlobalAddAtom Hayamiru"));
  ASSERT_EQ(mainForm().hotKeys.size(), 1u);
  // Modifier index 3 is Alt and key index 6 is virtual key 0x74, F5.
  EXPECT_EQ(mainForm().hotKeys.begin()->second, std::make_pair(core::kModAlt, 0x74u));
}

}  // namespace
}  // namespace hayamiru::tests
