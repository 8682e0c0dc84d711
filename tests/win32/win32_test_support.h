#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hayamiru/ui/application.h"
#include "support/win32_files.h"

namespace hayamiru::win32::testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's own path, as UTF-8.
  std::string folder() const;
  // The full path of `name` inside the folder, as UTF-8.
  std::string path(const std::string& name) const;
  std::wstring widePath(const std::wstring& name) const;
  // The names of the files in the folder.
  std::vector<std::wstring> names() const;

 private:
  std::wstring folder_;
};

inline void writeFile(const std::wstring& path, const std::string& bytes) {
  tests::writeFileBytes(path, bytes);
}
// Empty when the file cannot be read.
inline std::string readFile(const std::wstring& path) {
  return tests::readFileBytes(path).value_or(std::string());
}

// Dispatches this thread's messages until `done` holds or `timeout` passes; true if it held.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The top-level window of our form class with this caption, or null.
HWND findForm(const std::wstring& caption);

// The child of `parent` of this class, in creation order (`index` counts those of the class).
HWND findChild(HWND parent, const wchar_t* className, int index = 0);

// Real mouse input (SendInput) at a point in screen pixels.
void moveMouseTo(POINT screen);
void pressMouse(ui::MouseButton button);
void releaseMouse(ui::MouseButton button);

POINT centreOnScreen(HWND window);

// Watches for the error display from another thread, the way a user sees it, and answers
// each box with OK.
class ErrorBoxWatcher {
 public:
  explicit ErrorBoxWatcher(std::wstring title);
  ~ErrorBoxWatcher();
  ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
  ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;

  // Runs after each box has been dismissed.
  std::function<void()> afterDismissal;
  std::vector<std::wstring> texts();

 private:
  void watch();

  std::wstring title_;
  std::mutex mutex_;
  std::vector<std::wstring> texts_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace hayamiru::win32::testing_support
