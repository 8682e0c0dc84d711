#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_fixture.h"
#include "hayamiru_program.h"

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

}  // namespace
}  // namespace hayamiru::tests
