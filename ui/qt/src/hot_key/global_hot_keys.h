#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "hayamiru/core/hot_key_status.h"

namespace hayamiru::qt {

using HotKeyMechanism = core::HotKeyMechanism;

// What became of the hot key the program holds, as far as the desktop has said
// (core::HotKeyStatus), in the strings the desktop's Qt interfaces give.
struct HotKeyStatus {
  using State = core::HotKeyStatus::State;
  State state = State::Unknown;
  QString trigger;          // the keys the desktop fires it on, as it describes them
  QString holder = {};      // with Taken: the action that holds them, by the desktop's name for it
  QString reason = {};      // with Refused and Unavailable: the desktop's words for why, if any
  bool askedAgain = false;  // with Refused: the program asks the desktop again by itself

  bool operator==(const HotKeyStatus&) const = default;
  // As the platform-free code (the dialog's instruction text) takes it.
  core::HotKeyStatus utf8() const {
    return {state, trigger.toStdString(), holder.toStdString(), reason.toStdString(), askedAgain};
  }
};

// One key combination taken for the whole desktop; given back when the object goes.
class HotKeyGrab {
 public:
  virtual ~HotKeyGrab() = default;
};

// The desktop's global hot keys. One per application; it must outlive its grabs.
class GlobalHotKeys {
 public:
  virtual ~GlobalHotKeys() = default;
  virtual HotKeyMechanism mechanism() const = 0;

  // Takes the key of `virtualKey` (a Windows virtual-key code from the program's key table)
  // with `modifiers` (core::kModShift, kModControl, kModAlt) for the whole desktop. `pressed`
  // then runs from the event loop at every press, whichever program has the focus, also
  // while a modal window shows. Null when the desktop refuses at once: another program holds
  // the combination, the keyboard has no such key, or there is no mechanism. A refusal that
  // comes later (the user declines) leaves a grab that never fires.
  virtual std::unique_ptr<HotKeyGrab> grab(unsigned modifiers, unsigned virtualKey,
                                           std::function<void()> pressed) = 0;

  // What the desktop last said of the grab held now.
  virtual HotKeyStatus status() const { return {}; }
  // Whether the desktop may be asking its user about a grab now, in a window of its own
  // that the program's windows must not cover.
  virtual bool desktopAsks() const { return false; }
  // A request of `hayamiru --toggle`, whose process started at `startedNs` (CLOCK_BOOTTIME)
  // where it said. Where the desktop runs that command for the held key (GNOME's custom
  // shortcut), it is a press of the key: true, and `pressed` has run unless the request was
  // the key's repeat. False where the toggle is not the key's.
  virtual bool takeToggleRequest(std::optional<std::int64_t> /*startedNs*/) { return false; }
  // Gives back now what a release left for the event loop: the process ends without it.
  virtual void settle() {}
  // Runs from the event loop whenever status() changes.
  std::function<void()> onStatusChanged;
  // Runs whenever desktopAsks() changes.
  std::function<void()> onDesktopAsksChanged;
};

// The mechanism of the session: X11 grabs in an X11 session; in a Wayland session (where an
// X11 grab under XWayland sees only the keys sent to X11 windows) the portal when the session
// bus has one with global shortcuts, otherwise GNOME's custom shortcuts on GNOME, otherwise
// none. `firstCopy` answers whether no other copy of the program runs in the session (it owns
// the program's name on the session bus); a later copy leaves a key held outside the program
// alone. It is asked only by a mechanism that needs to know.
std::unique_ptr<GlobalHotKeys> createGlobalHotKeys(const std::function<bool()>& firstCopy);

// The hot keys of a desktop without a mechanism: every grab is refused.
class NoHotKeys final : public GlobalHotKeys {
 public:
  HotKeyMechanism mechanism() const override { return HotKeyMechanism::None; }
  std::unique_ptr<HotKeyGrab> grab(unsigned, unsigned, std::function<void()>) override {
    return nullptr;
  }
};

}  // namespace hayamiru::qt
