#include "win32_test_support.h"

#include <thread>
#include <utility>

#include "win32_text.h"

namespace hayamiru::win32::testing_support {

namespace {

void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") {
        continue;
      }
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        removeTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  wchar_t base[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, base);
  static unsigned counter = 0;
  for (;;) {
    folder_ = std::wstring(base) + L"hayamiru-win32-" + std::to_wstring(GetCurrentProcessId()) +
              L"-" + std::to_wstring(counter++);
    if (CreateDirectoryW(folder_.c_str(), nullptr)) {
      return;
    }
  }
}

TemporaryFolder::~TemporaryFolder() {
  removeTree(folder_);
}

std::string TemporaryFolder::path(const std::string& name) const {
  return toUtf8(folder_) + "\\" + name;
}

std::wstring TemporaryFolder::widePath(const std::wstring& name) const {
  return folder_ + L"\\" + name;
}

std::vector<std::wstring> TemporaryFolder::names() const {
  std::vector<std::wstring> result;
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder_ + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") {
        result.push_back(name);
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  return result;
}

void writeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string readFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    content.append(buffer, read);
  }
  CloseHandle(file);
  return content;
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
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

ErrorBoxWatcher::ErrorBoxWatcher(std::wstring title)
    : title_(std::move(title)), thread_([this] { watch(); }) {}

ErrorBoxWatcher::~ErrorBoxWatcher() {
  stop_ = true;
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
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
      }
      HWND ok = GetDlgItem(box, IDOK) ? GetDlgItem(box, IDOK) : GetDlgItem(box, IDCANCEL);
      SendMessageW(ok, BM_CLICK, 0, 0);
      while (IsWindow(box) && !stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (afterDismissal) {
        afterDismissal();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace hayamiru::win32::testing_support
