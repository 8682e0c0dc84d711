#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "global_hot_keys.h"

struct xcb_connection_t;

namespace hayamiru::qt {

// Global hot keys on X11: a passive grab of the key on every root window, for each state of
// Caps Lock and Num Lock, so that the key works whichever of them is on. The X server
// refuses a grab that another client holds (BadAccess); then nothing of the combination is
// kept. Presses reach Qt's connection as key events on the root window and are handed on
// from the event loop, as the system's hot-key message would be.
class X11HotKeys final : public GlobalHotKeys, private QAbstractNativeEventFilter {
 public:
  // Null when Qt does not run on X11.
  static std::unique_ptr<X11HotKeys> create();
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  HotKeyMechanism mechanism() const override { return HotKeyMechanism::X11; }
  std::unique_ptr<HotKeyGrab> grab(unsigned modifiers, unsigned virtualKey,
                                   std::function<void()> pressed) override;

 private:
  class Grab;
  struct Held {
    std::vector<std::uint8_t> keycodes;
    std::uint16_t modifiers;                // the X modifier mask without the lock keys
    std::vector<std::uint16_t> lockStates;  // the lock-key masks grabbed along with it
    std::function<void()> pressed;
    // A held key repeats: with detectable auto-repeat as more presses, without it as a release
    // and a press of the same time. Only a press after a true release counts.
    bool down = false;
    bool releaseSeen = false;
    std::uint32_t releasedAt = 0;
  };

  explicit X11HotKeys(xcb_connection_t* connection);
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // The grab that a key event on a root window belongs to, or none.
  Held* heldFor(std::uint8_t keycode, std::uint16_t state, int* token);
  void release(int token);
  void deliver(int token);
  void ungrab(const Held& held);

  xcb_connection_t* connection_;
  std::vector<std::uint32_t> roots_;
  std::map<int, Held> held_;
  int nextToken_ = 1;
  QObject deliveries_;  // presses are queued on it, so none arrives after this object is gone
};

}  // namespace hayamiru::qt
