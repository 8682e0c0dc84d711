#pragma once

#include <windows.h>

namespace hayamiru::win32 {

// Tells a new press of a hot key's key from the repeats of a key held down. Windows does this
// itself for a hot key registered with MOD_NOREPEAT; Wine takes the flag and ignores it, and
// sends a hot-key message for every repeat. So where the flag is not honoured, while a hot key
// is registered, the key's presses and releases are watched across the desktop (a low-level
// keyboard hook, which sees them before they become hot-key messages, and passes every key on
// untouched).
// One watch per thread is active at a time: the last one started.
class KeyHoldWatch {
 public:
  KeyHoldWatch() = default;
  ~KeyHoldWatch();
  KeyHoldWatch(const KeyHoldWatch&) = delete;
  KeyHoldWatch& operator=(const KeyHoldWatch&) = delete;

  void watch(UINT virtualKey);
  void stop();

  // Whether a hot-key message for `virtualKey` comes from a press the watch has not yet let
  // through; false for the repeats of a key that has stayed down since. Without a watch on
  // the key, or when the key is not down as far as the watch saw, every message counts.
  bool freshPress(UINT virtualKey);

 private:
  static LRESULT CALLBACK keyboardHook(int code, WPARAM message, LPARAM data);
  void keyEvent(UINT virtualKey, bool down);

  HHOOK hook_ = nullptr;
  UINT key_ = 0;
  bool down_ = false;
  unsigned presses_ = 0;
  unsigned counted_ = 0;
};

}  // namespace hayamiru::win32
