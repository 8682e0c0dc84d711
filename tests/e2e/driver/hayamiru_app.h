#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/process.h"
#include "driver/wait.h"
#include "support/caption.h"

namespace e2e {

inline constexpr std::wstring_view kMainCaption = L"" HAYAMIRU_TEST_CAPTION;
inline constexpr std::wstring_view kDialogCaption = L"スタート/ストップボタンを操作";
inline constexpr std::wstring_view kErrorCaption = L"Hayamiru";
inline constexpr std::wstring_view kSettingsSuffix = L"_ユーザー設定.ini";

// The main window and its controls, found by their places in the client area.
struct MainWindow {
  HWND window = nullptr;
  HWND start = nullptr;
  HWND stop = nullptr;
  HWND display = nullptr;
  HWND name = nullptr;
  HWND copy = nullptr;
  HWND reset = nullptr;
};

// The hot-key dialog: its two lists from top to bottom, and the instruction box.
struct HotKeyDialog {
  HWND window = nullptr;
  HWND modifierList = nullptr;
  HWND keyList = nullptr;
  HWND memo = nullptr;
};

// One copy of Hayamiru.exe in a fresh temporary folder of its own, so that every test starts
// with its own settings file (or none). The destructor ends the program and removes the folder.
class HayamiruApp {
 public:
  HayamiruApp();
  ~HayamiruApp();
  HayamiruApp(const HayamiruApp&) = delete;
  HayamiruApp& operator=(const HayamiruApp&) = delete;

  // The program under test: $HAYAMIRU_EXE if set (to check another build), else the one the
  // build configured, else Hayamiru.exe next to the test program.
  static std::wstring builtExecutable();

  const std::wstring& folder() const { return folder_; }
  const std::wstring& exePath() const { return exePath_; }
  // The executable's path with "_ユーザー設定.ini" appended.
  std::wstring settingsPath() const { return exePath_ + std::wstring(kSettingsSuffix); }
  std::optional<std::string> settingsBytes() const;
  void writeSettings(std::string_view bytes) const;

  // Starts the copy; the program runs until it ends or the test is over.
  void start();
  Process& process() { return *process_; }
  DWORD processId() const { return process_->id(); }

  // Waits for the visible main window and finds its controls; a member is null when missing.
  MainWindow waitForMainWindow(std::chrono::milliseconds timeout = kReactionTimeout);
  // Waits for the visible hot-key dialog.
  HotKeyDialog waitForDialog(std::chrono::milliseconds timeout = kReactionTimeout);

 private:
  std::wstring folder_;
  std::wstring exePath_;
  std::unique_ptr<Process> process_;
};

// The main window's controls at their places, or nullptr members where none is found.
MainWindow findMainWindowControls(HWND window);

}  // namespace e2e
