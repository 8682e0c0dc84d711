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

constexpr UINT kModifierFlags = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// Each modifier flag with the keys that hold it; the hook reports the left or right key.
struct ModifierKeys {
  UINT flag;
  UINT keys[3];
};
constexpr ModifierKeys kModifierKeys[] = {{MOD_SHIFT, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}},
                                          {MOD_CONTROL, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}},
                                          {MOD_ALT, {VK_MENU, VK_LMENU, VK_RMENU}},
                                          {MOD_WIN, {VK_LWIN, VK_RWIN, VK_LWIN}}};

// A hot-key message that never comes (another hook swallowed the key) must not leave the
// remembered key-downs growing for the rest of the run.
constexpr std::size_t kMostPending = 64;

}  // namespace

KeyHoldWatch::~KeyHoldWatch() {
  stop();
}

void KeyHoldWatch::watch(UINT virtualKey, UINT modifiers) {
  stop();
  if (systemHonoursNoRepeat()) {
    return;
  }
  modifiers &= kModifierFlags;
  // The same chord again (every left press registers it anew) keeps the key-downs whose
  // messages are still on their way.
  if (virtualKey != key_ || modifiers != modifiers_) {
    pending_.clear();
  }
  key_ = virtualKey;
  modifiers_ = modifiers;
  // What is held now, for the key-downs to come; nothing was seen while no hook was set.
  down_.reset();
  for (const ModifierKeys& modifier : kModifierKeys) {
    for (UINT key : modifier.keys) {
      down_[key] = (GetAsyncKeyState(static_cast<int>(key)) & 0x8000) != 0;
    }
  }
  if (key_ < down_.size()) {
    down_[key_] = (GetAsyncKeyState(static_cast<int>(key_)) & 0x8000) != 0;
  }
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
}

bool KeyHoldWatch::freshPress(UINT virtualKey) {
  if (hook_ == nullptr || virtualKey != key_) {
    return true;
  }
  if (!pending_.empty()) {
    const bool fresh = pending_.front();
    pending_.pop_front();
    return fresh;
  }
  return key_ >= down_.size() || !down_[key_];
}

UINT KeyHoldWatch::heldModifiers() const {
  UINT held = 0;
  for (const ModifierKeys& modifier : kModifierKeys) {
    for (UINT key : modifier.keys) {
      if (down_[key]) {
        held |= modifier.flag;
      }
    }
  }
  return held;
}

void KeyHoldWatch::keyEvent(UINT virtualKey, bool down) {
  if (virtualKey >= down_.size()) {
    return;
  }
  // Only the chord itself makes a hot-key message: the key with exactly these modifiers.
  if (down && virtualKey == key_ && heldModifiers() == modifiers_) {
    if (pending_.size() == kMostPending) {
      pending_.pop_front();
    }
    pending_.push_back(!down_[virtualKey]);
  }
  down_[virtualKey] = down;
}

LRESULT CALLBACK KeyHoldWatch::keyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && activeWatch != nullptr) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    activeWatch->keyEvent(key->vkCode, message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
  }
  return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace hayamiru::win32
