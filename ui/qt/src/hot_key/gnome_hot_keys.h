#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "global_hot_keys.h"

namespace hayamiru::qt {

// Global hot keys on GNOME without the portal's global shortcuts (GNOME 47 and older): the
// chosen combination becomes a GNOME custom shortcut that runs this program's
// `--toggle`, which asks the running program over the session bus. The shortcut belongs to the
// first copy of the program running in the session, the one `--toggle` reaches: a later copy
// is refused every key without a word and never writes GNOME's settings. The shortcut lives
// as long as the grab; an entry left behind by a run that ended without giving it back (a
// kill, a crash) is removed as soon as the next first copy starts. A release followed by a
// grab of the same combination (the left press on Start/Stop) leaves GNOME's settings as they
// are: the removal waits for the event loop and is dropped when the same key comes back. A
// combination one of GNOME's own actions or another custom shortcut holds is refused at once,
// and status() names that action. GNOME runs the command again at every repeat of a held key;
// a command started within the key's repeat delay of the latest one is such a repeat and
// ignored. The commands' own start times count, not when they get through: a burst of them
// on a busy machine reaches the program late and out of order.
class GnomeShortcutHotKeys final : public GlobalHotKeys {
 public:
  // `command` is what the shortcut runs: the program's own path and `--toggle`. `firstCopy`:
  // no other copy runs, so an entry of the program's found now was left behind.
  GnomeShortcutHotKeys(QString command, bool firstCopy);
  ~GnomeShortcutHotKeys() override;
  GnomeShortcutHotKeys(const GnomeShortcutHotKeys&) = delete;
  GnomeShortcutHotKeys& operator=(const GnomeShortcutHotKeys&) = delete;

  // Whether this desktop is GNOME with its custom shortcuts.
  static bool offered();

  HotKeyMechanism mechanism() const override { return HotKeyMechanism::GnomeShortcut; }
  std::unique_ptr<HotKeyGrab> grab(unsigned modifiers, unsigned virtualKey,
                                   std::function<void()> pressed) override;
  HotKeyStatus status() const override { return status_; }
  bool takeToggleRequest(std::optional<std::int64_t> startedNs) override;
  void settle() override;

 private:
  class Grab;
  void released(const Grab& grab);
  void setStatus(HotKeyStatus status);

  QString command_;
  bool firstCopy_ = false;
  // The accelerator of the program's entry in GNOME's settings, empty where there is none.
  QString bound_;
  // Runs the removal of a released entry once the event loop has its turn.
  QTimer removal_;
  const Grab* current_ = nullptr;
  std::function<void()> pressed_;
  HotKeyStatus status_;
  std::int64_t repeatWindowNs_ = 0;
  // The start of the latest toggle command seen while the key is held by this program.
  std::optional<std::int64_t> latestRequestNs_;
};

}  // namespace hayamiru::qt
