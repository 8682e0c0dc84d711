// The settings file beside the program: what a close writes, what the next start reads, and
// what the user sees when the file cannot be read or written.
#include <gtest/gtest.h>

#include <string>

#include "driver/files.h"
#include "driver/input.h"
#include "driver/message_box.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

namespace e2e {
namespace {

using SettingsFile = HayamiruTest;

TEST_F(SettingsFile, FirstCloseWritesTheWindowsPlaceAndTheDefaultName) {
  const MainWindow main = launch();
  const RECT outer = windowRect(main.window);
  EXPECT_EQ(closeAndWaitForExit(main), 0u);
  EXPECT_EQ(app.settingsBytes(), savedSettings({"[System]", "Form1Top=" + std::to_string(outer.top),
                                                "Form1Left=" + std::to_string(outer.left),
                                                "NAME=名無しさんチーム", ""}));
}

struct StoredPlace {
  const char* name;
  int top;
  int left;
};

class StoredPosition : public HayamiruTest, public ::testing::WithParamInterface<StoredPlace> {};

TEST_P(StoredPosition, OpensExactlyThereAndKeepsTheOtherKeys) {
  const StoredPlace place = GetParam();
  const std::string top = "Form1Top=" + std::to_string(place.top);
  const std::string left = "Form1Left=" + std::to_string(place.left);
  app.writeSettings(savedSettings({"[System]", top, left, "NAME=計測班", "Key2AddNumber=0",
                                   "Key2Number=0", "", "[Other]", "kept=yes", ""}));
  const MainWindow main = launch();
  const RECT outer = windowRect(main.window);
  EXPECT_EQ(outer.top, place.top);
  EXPECT_EQ(outer.left, place.left);
  EXPECT_EQ(windowText(main.name), L"計測班");

  // Not moved, the window saves the same place; the rest of the file comes back unchanged.
  EXPECT_EQ(closeAndWaitForExit(main), 0u);
  EXPECT_EQ(app.settingsBytes(),
            savedSettings({"[System]", top, left, "NAME=計測班", "Key2AddNumber=0", "Key2Number=0",
                           "", "[Other]", "kept=yes", ""}));
}

INSTANTIATE_TEST_SUITE_P(Places, StoredPosition,
                         ::testing::Values(StoredPlace{"TopLeft", 100, 50},
                                           StoredPlace{"BottomRight", 600, 700},
                                           StoredPlace{"OffEveryScreen", -5000, -5000}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingsFile, ATypedTeamNameSurvivesARestart) {
  // Ideographic spaces at the ends are text, not blanks; "=" inside stays in the value.
  const std::wstring typed = L"\u3000チーム=Ａ\u3000";
  {
    const MainWindow main = launch();
    click(main.name);
    pressChord({VK_END});
    pressChord({VK_SHIFT, VK_HOME});
    typeText(typed);
    ASSERT_TRUE(waitUntil([&] { return windowText(main.name) == typed; }));
    EXPECT_EQ(closeAndWaitForExit(main), 0u);
  }
  const auto bytes = app.settingsBytes();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_NE(bytes->find("\r\nNAME=\xE3\x80\x80チーム=Ａ\xE3\x80\x80\r\n"), std::string::npos)
      << ::testing::PrintToString(*bytes);

  const MainWindow again = launch();
  EXPECT_EQ(windowText(again.name), typed);
}

TEST_F(SettingsFile, AFileInUtf16IsReportedAtEveryUseAndLeftUntouched) {
  // "[System]\r\nForm1Top=100\r\n" saved as UTF-16 LE with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("[System]\r\nForm1Top=100\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  app.writeSettings(utf16);
  const std::wstring message =
      L"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません.";

  app.start();
  // Start-up reports it twice: the main window's load, then the dialog's.
  for (const char* which : {"main window", "dialog"}) {
    const HWND box = waitForMessageBox(app.processId(), kErrorCaption);
    ASSERT_NE(box, nullptr) << "no error box for the " << which;
    EXPECT_EQ(messageBoxText(box), message) << which;
    if (std::string(which) == "main window") {
      capture(box, "error-box");
    }
    ASSERT_TRUE(dismissMessageBox(box));
  }

  // The main window opens at its stored place 0, 0 with its stored looks.
  const MainWindow main = app.waitForMainWindow();
  ASSERT_NE(main.window, nullptr);
  ASSERT_TRUE(main.start && main.stop && main.copy && main.reset && main.name && main.display);
  EXPECT_EQ(windowRect(main.window).left, 0);
  EXPECT_EQ(windowRect(main.window).top, 0);
  EXPECT_EQ(windowText(main.start), L"スタート");
  EXPECT_EQ(windowText(main.stop), L"ストップ");
  EXPECT_EQ(windowText(main.copy), L"結果コピー");
  EXPECT_EQ(windowText(main.reset), L"リセット");
  EXPECT_EQ(availability(main), (Availability{true, true, true, true}));
  EXPECT_EQ(windowText(main.name), L"edtNAME");
  EXPECT_EQ(displayText(main), kZeroDisplay);

  // Closing reports it again and the window stays.
  requestClose(main.window);
  const HWND box = waitForMessageBox(app.processId(), kErrorCaption);
  ASSERT_NE(box, nullptr) << "no error box at the close";
  EXPECT_EQ(messageBoxText(box), message);
  ASSERT_TRUE(dismissMessageBox(box));
  pause(300ms);
  EXPECT_TRUE(app.process().running());
  EXPECT_TRUE(IsWindowVisible(main.window));
  EXPECT_EQ(app.settingsBytes(), utf16);
}

TEST_F(SettingsFile, AFolderInTheFilesPlaceMakesEveryCloseFail) {
  ASSERT_TRUE(CreateDirectoryW(app.settingsPath().c_str(), nullptr));
  // Reading treats the folder as no file: no error, the defaults.
  const MainWindow main = launch();
  EXPECT_EQ(windowText(main.name), L"名無しさんチーム");
  EXPECT_EQ(findVisibleWindow(app.processId(), kErrorCaption, L"#32770"), nullptr);

  const std::wstring message = L"ファイル \"" + app.settingsPath() + L"\" を作成できません。" +
                               systemErrorText(ERROR_ACCESS_DENIED) + L".";
  for (int attempt = 1; attempt <= 2; ++attempt) {
    requestClose(main.window);
    const HWND box = waitForMessageBox(app.processId(), kErrorCaption);
    ASSERT_NE(box, nullptr) << "no error box at close " << attempt;
    EXPECT_EQ(messageBoxText(box), message) << "close " << attempt;
    ASSERT_TRUE(dismissMessageBox(box));
    pause(300ms);
    EXPECT_TRUE(app.process().running()) << "close " << attempt;
    EXPECT_TRUE(IsWindowVisible(main.window)) << "close " << attempt;
  }
}

}  // namespace
}  // namespace e2e
