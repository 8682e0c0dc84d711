#include "win32_key_hold_watch.h"

namespace hayamiru::win32 {

namespace {

// The hook procedure has no context of its own; hooks are called on the thread that set them.
thread_local KeyHoldWatch* activeWatch = nullptr;

// Windows 7 and later honour MOD_NOREPEAT, and then no key is watched: a program that hooks
// the keyboard of the whole desktop is one that security software looks at twice. Wine
// reports a recent Windows and ignores the flag.
bool systemHonoursNoRepeat() {
  static const bool honoured = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) {
      return false;
    }
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = 6;
    wanted.dwMinorVersion = 1;
    DWORDLONG condition = 0;
    condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION, condition) != FALSE;
  }();
  return honoured;
}

}  // namespace

KeyHoldWatch::~KeyHoldWatch() {
  stop();
}

void KeyHoldWatch::watch(UINT virtualKey) {
  stop();
  if (systemHonoursNoRepeat()) {
    return;
  }
  key_ = virtualKey;
  down_ = false;
  counted_ = presses_;
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, keyboardHook, GetModuleHandleW(nullptr), 0);
  if (hook_ != nullptr) {
    activeWatch = this;
  }
}

void KeyHoldWatch::stop() {
  if (hook_ != nullptr) {
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
  if (activeWatch == this) {
    activeWatch = nullptr;
  }
  key_ = 0;
}

bool KeyHoldWatch::freshPress(UINT virtualKey) {
  if (hook_ == nullptr || virtualKey != key_) {
    return true;
  }
  if (presses_ != counted_) {
    counted_ = presses_;
    return true;
  }
  return !down_;
}

void KeyHoldWatch::keyEvent(UINT virtualKey, bool down) {
  if (virtualKey != key_) {
    return;
  }
  if (down && !down_) {
    ++presses_;
  }
  down_ = down;
}

LRESULT CALLBACK KeyHoldWatch::keyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && activeWatch != nullptr) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    activeWatch->keyEvent(key->vkCode, message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
  }
  return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace hayamiru::win32
