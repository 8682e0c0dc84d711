// How the program ends other than by its close box: an error outside every handler, and the
// end of the user's logon session.
#include <gtest/gtest.h>

#include <string>

#include "driver/files.h"
#include "driver/message_box.h"
#include "driver/process.h"
#include "driver/screenshot.h"
#include "driver/text.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

#ifndef HAYAMIRU_E2E_FAILING_START
#define HAYAMIRU_E2E_FAILING_START ""
#endif

namespace e2e {
namespace {

// The program whose dialog the platform refuses to make, under the shipped file name.
class FailingStart : public ::testing::Test {
 protected:
  FailingStart() : folder_(makeTemporaryFolder(L"hayamiru-e2e")) {
    exePath_ = folder_ + L"\\Hayamiru.exe";
    CopyFileW(windowsPathFromBuildPath(HAYAMIRU_E2E_FAILING_START).c_str(), exePath_.c_str(),
              FALSE);
  }
  ~FailingStart() override {
    process_.reset();
    removeFolder(folder_);
  }

  std::wstring folder_;
  std::wstring exePath_;
  std::unique_ptr<Process> process_;
};

TEST_F(FailingStart, ShowsTheRunTimeErrorBoxThenEndsWithExitCodeOne) {
  ASSERT_TRUE(fileExists(exePath_));
  process_ = std::make_unique<Process>(exePath_, folder_);
  const HWND box = waitForMessageBox(process_->id(), L"アプリケーションエラー");
  ASSERT_NE(box, nullptr) << "no run-time error box";
  EXPECT_EQ(messageBoxText(box),
            L"モジュール Hayamiru.exe のダイアログの作成中に例外 runtime_error が発生しました。"
            L"\r\n\r\nウィンドウを作成できません.");
  // Nothing else of the program shows, and the box waits for the user.
  const HWND main = FindWindowW(nullptr, std::wstring(kMainCaption).c_str());
  EXPECT_FALSE(main != nullptr && IsWindowVisible(main));
  EXPECT_FALSE(process_->waitForExit(300ms).has_value());
  pause(300ms);
  saveScreenshot(box, "run-time-error");
  ASSERT_TRUE(dismissMessageBox(box));
  EXPECT_EQ(process_->waitForExit(kReactionTimeout), std::optional<DWORD>(1));
}

using LogonEnd = HayamiruTest;

TEST_F(LogonEnd, ShutsDownBeforeAnsweringSavesNothingAndExitsWithZero) {
  const std::string stored = savedSettings({"[System]", "NAME=チームA", "Key2Number=10", ""});
  app.writeSettings(stored);
  const MainWindow main = launch();
  SetWindowTextW(main.name, L"チームB");
  SetWindowPos(main.window, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutW(main.window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                SMTO_ABORTIFHUNG, 5000, &answer),
            0);
  EXPECT_NE(answer, 0u) << "the program refused the end of the session";
  SendMessageTimeoutW(main.window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                      &answer);
  // By the time the system has its answer, the hot key (F9) is free for another program.
  const bool free = RegisterHotKey(focus.handle(), 0x7001, 0, VK_F9) != FALSE;
  EXPECT_TRUE(free) << "the hot key was still held when the session's end was answered";
  if (free) {
    UnregisterHotKey(focus.handle(), 0x7001);
  }
  EXPECT_EQ(app.process().waitForExit(kReactionTimeout), std::optional<DWORD>(0));
  EXPECT_EQ(app.settingsBytes(), stored);
}

}  // namespace
}  // namespace e2e
