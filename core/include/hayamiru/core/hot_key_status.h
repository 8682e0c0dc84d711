#pragma once

#include <string>

namespace hayamiru::core {

// How this desktop lets a program take a key for the whole desktop.
enum class HotKeyMechanism {
  X11,            // a passive key grab on the root window (X11 sessions)
  Portal,         // the desktop portal's global shortcuts, confirmed by the user (Wayland)
  GnomeShortcut,  // a GNOME custom shortcut running `hayamiru --toggle` (GNOME without the portal)
  None,           // none of these is available
};

// What became of the hot key the program holds, as far as the desktop has said. The texts are
// the desktop's own, in UTF-8.
struct HotKeyStatus {
  enum class State {
    Unknown,       // no key held, or no answer yet (X11 never says more)
    Working,       // the desktop fires the chosen combination
    OtherTrigger,  // the desktop fires the shortcut, but on `trigger`, not the chosen keys
    NoTrigger,     // the desktop took the shortcut without any keys to fire it
    Refused,       // the desktop refused the shortcut; `reason` says why where it said
    Declined,      // the user turned the shortcut down where the desktop asked to confirm it
    Unavailable,   // the desktop's shortcut service went away
    Taken,         // another action of the desktop holds the combination; it stays there
  };
  State state = State::Unknown;
  std::string trigger;      // the keys the desktop fires it on, as it describes them
  std::string holder = {};  // with Taken: the action that holds them, by the desktop's name for it
  std::string reason = {};  // with Refused and Unavailable: the desktop's words for why, if any
  bool askedAgain = false;  // with Refused: the program asks the desktop again by itself

  bool operator==(const HotKeyStatus&) const = default;
};

}  // namespace hayamiru::core
