#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "hayamiru_program.h"
#include "support/caption.h"

namespace hayamiru::tests {
namespace {

class Program : public AppFixture {};

TEST_F(Program, RegistersBeforeShowingAndReleasesAfterTheDialogIsGone) {
  writeSettings("[System]\nKey2Number=1\n");
  app.whileRunning = [&] {
    EXPECT_TRUE(app.mainForm()->visible());
    EXPECT_TRUE(app.mainForm()->stayOnTop());
    app.mainForm()->requestClose();
  };
  EXPECT_EQ(runHayamiru(app), 0);

  const CallLog& log = app.log;
  const auto at = [&](const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) - log.begin();
  };
  EXPECT_LT(at("GlobalAddAtom Hayamiru"), at("show " HAYAMIRU_TEST_CAPTION));
  EXPECT_LT(at("hide " HAYAMIRU_TEST_CAPTION), at("UnregisterHotKey 49153"));
  EXPECT_TRUE(app.atoms.empty());  // the atom reference went back too
  EXPECT_NE(settingsBytes()->find("NAME=名無しさんチーム"), std::string::npos);
}

TEST_F(Program, LogonEndingShutsDownInOrderBeforeTheProcessEnds) {
  writeSettings("[System]\nKey2Number=1\n");
  app.whileRunning = [&] { app.endSession(); };
  EXPECT_EQ(runHayamiru(app), 0);

  EXPECT_EQ(app.exitCode, 0);
  EXPECT_EQ(settingsBytes(), "[System]\nKey2Number=1\n");  // nothing saved
  EXPECT_TRUE(app.atoms.empty());
  const CallLog& log = app.log;
  const auto exit = std::find(log.begin(), log.end(), "exit 0");
  ASSERT_NE(exit, log.end());
  // The hot key and its atom are let go of before the process ends, after the main window
  // has been hidden.
  const auto hidden = std::find(log.begin(), exit, "hide " HAYAMIRU_TEST_CAPTION);
  EXPECT_NE(std::find(hidden, exit, "UnregisterHotKey 49153"), exit);
  EXPECT_NE(std::find(hidden, exit, "GlobalDeleteAtom 49153"), exit);
}

// A step outside every handler that fails: making a window or a control.
// A step of the program's start-up, as the in-memory toolkit logs it, that is made to fail.
struct FailingStep {
  const char* name;
  const char* logged;
};

class ProgramCreationFailure : public Program, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(ProgramCreationFailure, ShowsTheRunTimeErrorBoxAndExitsWithOne) {
  const std::string failing = GetParam().logged;
  app.beforeCreating = [&](const std::string& what) {
    if (what == failing) {
      throw std::runtime_error("ウィンドウを作成できません");
    }
  };
  app.whileRunning = [&] { ADD_FAILURE() << "the loop ran"; };
  EXPECT_EQ(runHayamiru(app), 1);

  const std::string place = failing.find("ボタンを操作") != std::string::npos ||
                                    failing == "memo" || failing.starts_with("label 同時")
                                ? "ダイアログの作成中"
                                : "メインウィンドウの作成中";
  EXPECT_EQ(app.runTimeErrorBoxes,
            std::vector<std::string>{"モジュール Hayamiru.exe の" + place +
                                     "に例外 runtime_error が発生しました。\r\n\r\n"
                                     "ウィンドウを作成できません."});
  EXPECT_TRUE(app.errorBoxes.empty());
  EXPECT_EQ(std::count_if(app.log.begin(), app.log.end(),
                          [](const std::string& entry) { return entry.starts_with("show"); }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ProgramCreationFailure,
    ::testing::Values(FailingStep{"MainWindow", "form " HAYAMIRU_TEST_CAPTION},
                      FailingStep{"CopyButton", "button 結果コピー"}, FailingStep{"Timer", "timer"},
                      FailingStep{"HotKeyDialog", "form スタート/ストップボタンを操作"},
                      FailingStep{"ModifierLabel", "label 同時押し補助キー"},
                      FailingStep{"Memo", "memo"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Program, ErrorOfTheProgramsOwnKindIsNamedByItsClass) {
  app.beforeCreating = [&](const std::string& what) {
    if (what == "edit edtNAME") {
      throw core::EWriteError();
    }
  };
  EXPECT_EQ(runHayamiru(app), 1);
  ASSERT_EQ(app.runTimeErrorBoxes.size(), 1u);
  EXPECT_TRUE(app.runTimeErrorBoxes[0].starts_with(
      "モジュール Hayamiru.exe のメインウィンドウの作成中に例外 EWriteError が発生しました。"))
      << app.runTimeErrorBoxes[0];
}

// `hayamiru --toggle` from another process, where the desktop gives no global hot key.
TEST_F(Program, ToggleRequestDoesWhatTheHotKeyDoesAlsoWhileTheDialogIsOpen) {
  writeSettings("[System]\nKey2Number=0\n");  // no hot key chosen
  app.whileModal = [&](FakeForm&) {
    app.onToggleRequested();  // Stopped: continues
    EXPECT_EQ(availability(), "-E--");
    elapse(300);
    app.onToggleRequested();
    EXPECT_EQ(display(), "00:00:01.300");
  };
  app.whileRunning = [&] {
    ASSERT_TRUE(app.onToggleRequested);
    app.onToggleRequested();  // Reset: starts
    EXPECT_EQ(availability(), "-E--");
    elapse(1'000);
    app.onToggleRequested();  // Running: stops
    EXPECT_EQ(availability(), "S-CR");
    EXPECT_EQ(display(), "00:00:01.000");
    startButton().press(ui::MouseButton::Right);
    app.mainForm()->requestClose();
  };
  EXPECT_EQ(runHayamiru(app), 0);
  EXPECT_FALSE(app.onToggleRequested);  // nothing left pointing at the windows
}

// Where the desktop answers later whether it took the hot key, the dialog's text follows.
TEST_F(Program, DialogTextFollowsTheDesktopsAnswer) {
  app.instructionText = "before";
  app.whileRunning = [&] {
    EXPECT_EQ(dialog().memos.at(0)->text(), "before\r\n");
    app.instructionText = "after";
    ASSERT_TRUE(app.onHotKeyInstructionTextChanged);
    app.onHotKeyInstructionTextChanged();
    EXPECT_EQ(dialog().memos.at(0)->text(), "after\r\n");
    app.mainForm()->requestClose();
  };
  EXPECT_EQ(runHayamiru(app), 0);
  EXPECT_FALSE(app.onHotKeyInstructionTextChanged);
}

}  // namespace
}  // namespace hayamiru::tests
