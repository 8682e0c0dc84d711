#include "win32_key_hold_watch.h"

namespace hayamiru::win32 {

namespace {

// The hook procedure has no context of its own; hooks are called on the thread that set them.
thread_local KeyHoldWatch* activeWatch = nullptr;

}  // namespace

KeyHoldWatch::~KeyHoldWatch() {
  stop();
}

void KeyHoldWatch::watch(UINT virtualKey) {
  stop();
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
