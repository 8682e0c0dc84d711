#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_fixture.h"
#include "hayamiru_program.h"

namespace hayamiru::testing {
namespace {

class Program : public AppFixture {};

TEST_F(Program, RegistersBeforeShowingAndReleasesAfterTheDialogIsGone) {
  writeSettings("[System]\nKey2Number=1\n");
  app.whileRunning = [&] {
    EXPECT_TRUE(app.mainForm->visible());
    EXPECT_TRUE(app.mainForm->stayOnTop());
    app.mainForm->requestClose();
  };
  EXPECT_EQ(runHayamiru(app), 0);

  const CallLog& log = app.log;
  const auto at = [&](const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) - log.begin();
  };
  EXPECT_LT(at("GlobalAddAtom Hayamiru"), at("show ハヤミル 1.40"));
  EXPECT_LT(at("hide ハヤミル 1.40"), at("UnregisterHotKey 49153"));
  EXPECT_TRUE(app.atoms.empty());  // the atom reference went back too
  EXPECT_NE(settingsBytes()->find("NAME=名無しさんチーム"), std::string::npos);
}

TEST_F(Program, LogonEndingQuitsWithoutSavingButReleasesTheHotKey) {
  writeSettings("[System]\nKey2Number=1\n");
  app.whileRunning = [] {};  // the loop ends without a close request
  EXPECT_EQ(runHayamiru(app), 0);
  EXPECT_EQ(settingsBytes(), "[System]\nKey2Number=1\n");
  EXPECT_TRUE(app.atoms.empty());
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
    app.mainForm->requestClose();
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
    app.mainForm->requestClose();
  };
  EXPECT_EQ(runHayamiru(app), 0);
  EXPECT_FALSE(app.onHotKeyInstructionTextChanged);
}

}  // namespace
}  // namespace hayamiru::testing
