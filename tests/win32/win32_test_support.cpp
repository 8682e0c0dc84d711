/*
 * Support for tests that drive real windows: a temporary folder tied to an object's lifetime, a
 * message pump, window lookup, injected mouse input and a thread that answers error boxes.
 * Injected input reaches a window only when its thread dispatches messages, which pumpUntil does
 * for the calling thread. The watcher runs beside that thread and shares its list of texts under a
 * mutex.
 */
#include "win32_test_support.h"

#include <thread>
#include <utility>

#include "win32_text.h"

namespace hayamiru::win32::testing_support {

TemporaryFolder::TemporaryFolder() : folder_(tests::makeTemporaryFolder(L"hayamiru-win32")) {}

TemporaryFolder::~TemporaryFolder() {
  tests::removeTree(folder_);
}

std::string TemporaryFolder::folder() const {
  return toUtf8(folder_);
}

std::string TemporaryFolder::path(const std::string& name) const {
  return toUtf8(folder_) + "\\" + name;
}

std::wstring TemporaryFolder::widePath(const std::wstring& name) const {
  return folder_ + L"\\" + name;
}

std::vector<std::wstring> TemporaryFolder::names() const {
  return tests::namesInFolder(folder_);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // zero timeout. The deadline is looked at only between batches of messages, so a slow handler
  // can overrun it.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

HWND findForm(const std::wstring& caption) {
  return FindWindowW(L"HayamiruForm", caption.c_str());
}

HWND findChild(HWND parent, const wchar_t* className, int index) {
  HWND child = nullptr;
  for (int i = 0; i <= index; ++i) {
    // Each search resumes after the previous match, so index 1 takes two turns; a negative index
    // gives null.
    child = FindWindowExW(parent, child, className, nullptr);
    if (child == nullptr) {
      return nullptr;
    }
  }
  return child;
}

void moveMouseTo(POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute positions run from 0 to 65535 over the primary screen, hence the width less one: at
  // 1920 pixels, x = 1919 gives 65535 and x = 960 gives 32785.
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

namespace {

void sendButton(ui::MouseButton button, bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  switch (button) {
    case ui::MouseButton::Left:
      input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case ui::MouseButton::Right:
      input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case ui::MouseButton::Middle:
      input.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
  }
  SendInput(1, &input, sizeof input);
}

}  // namespace

void pressMouse(ui::MouseButton button) {
  sendButton(button, true);
}

void releaseMouse(ui::MouseButton button) {
  sendButton(button, false);
}

POINT centreOnScreen(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The thread starts here and reads the other members at once, so thread_ has to stay the last one
// declared.
ErrorBoxWatcher::ErrorBoxWatcher(std::wstring title)
    : title_(std::move(title)), thread_([this] { watch(); }) {}

ErrorBoxWatcher::~ErrorBoxWatcher() {
  stop_ = true;
  // The join must end watch() before the members it uses are destroyed.
  thread_.join();
}

std::vector<std::wstring> ErrorBoxWatcher::texts() {
  std::lock_guard lock(mutex_);
  return texts_;
}

void ErrorBoxWatcher::watch() {
  while (!stop_) {
    if (HWND box = FindWindowW(L"#32770", title_.c_str()); box && IsWindowVisible(box)) {
      std::wstring text = windowText(GetDlgItem(box, 0xFFFF));
      {
        // The lock covers only the push, so texts() is not held up while the box closes.
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
      }
      HWND ok = GetDlgItem(box, IDOK) ? GetDlgItem(box, IDOK) : GetDlgItem(box, IDCANCEL);
      SendMessageW(ok, BM_CLICK, 0, 0);
      // Until the box is gone the next search would find it again and record its text twice.
      while (IsWindow(box) && !stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (afterDismissal) {
        // Runs on the watcher's thread with the mutex free, so it may call texts().
        afterDismissal();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace hayamiru::win32::testing_support
