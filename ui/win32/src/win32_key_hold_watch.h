#pragma once

#include <windows.h>

#include <bitset>
#include <deque>

namespace hayamiru::win32 {

// Tells a new press of a hot key's key from the repeats of a key held down. Windows does this
// itself for a hot key registered with MOD_NOREPEAT; Wine takes the flag and ignores it, and
// sends a hot-key message for every repeat. So where the flag is not honoured, while a hot key
// is registered, the keys' presses and releases are watched across the desktop (a low-level
// keyboard hook, which sees them before they become hot-key messages, and passes every key on
// untouched).
// Every key-down of the hot key's chord the hook sees is remembered in order, as a new press
// or a repeat, and each hot-key message takes the oldest: so presses that pile up while the
// thread is busy still count one by one, and repeats never do.
// One watch per thread is active at a time: the last one started.
class KeyHoldWatch {
 public:
  KeyHoldWatch() = default;
  ~KeyHoldWatch();
  KeyHoldWatch(const KeyHoldWatch&) = delete;
  KeyHoldWatch& operator=(const KeyHoldWatch&) = delete;

  // `modifiers` are the hot key's MOD_ flags.
  void watch(UINT virtualKey, UINT modifiers);
  void stop();

  // Whether a hot-key message for `virtualKey` comes from a new press rather than a repeat of
  // a key held down. Without a watch on the key every message counts; a message the watch saw
  // no key-down for counts unless the key is down as far as the watch saw.
  bool freshPress(UINT virtualKey);

 private:
  static LRESULT CALLBACK keyboardHook(int code, WPARAM message, LPARAM data);
  void keyEvent(UINT virtualKey, bool down);
  UINT heldModifiers() const;

  HHOOK hook_ = nullptr;
  UINT key_ = 0;
  UINT modifiers_ = 0;
  std::bitset<256> down_;  // the keys down as the watch saw them
  // The chord's key-downs not yet matched with their hot-key messages, oldest first: true for
  // a new press, false for a repeat.
  std::deque<bool> pending_;
};

}  // namespace hayamiru::win32
