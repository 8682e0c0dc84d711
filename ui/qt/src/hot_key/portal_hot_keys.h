#pragma once

#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "global_hot_keys.h"
#include "hayamiru/core/clocks.h"
#include "hayamiru/posix/clocks.h"

namespace hayamiru::qt {

class PortalRegistration;
class PortalSession;

// Global hot keys through the desktop portal (org.freedesktop.portal.GlobalShortcuts), the
// way a Wayland desktop allows it: each grab is a portal session with one shortcut whose
// preferred trigger is the chosen combination. The desktop may ask the user to confirm it and
// may assign another trigger; the answer comes later, so a grab is never refused at once, and
// status() follows what the portal reports.
//
// A held shortcut counts once. A desktop may repeat Activated while the keys stay down, and
// not every desktop says when they are let go (Deactivated): an Activated is taken for a
// repeat only while the keys are down as far as the portal has said and the previous
// Activated came less than kRepeatWindowMs before it, on `clock` (the system's monotonic
// clock when null). Where no Deactivated ever comes, two presses closer than that count once.
class PortalHotKeys final : public GlobalHotKeys {
 public:
  // Longer than the pause before a held key starts repeating on the common desktops (500 to
  // 660 ms), so that a hold's first repeat is no new press.
  static constexpr std::int64_t kRepeatWindowMs = 700;

  // Speaks to the portal of the session bus on connections of its own (see PortalRegistration).
  explicit PortalHotKeys(core::MonotonicClock* clock = nullptr);

  // Whether the portal on `bus` offers global shortcuts; asks it, waiting a moment at most.
  static bool offeredOn(const QDBusConnection& bus);
  ~PortalHotKeys() override;
  PortalHotKeys(const PortalHotKeys&) = delete;
  PortalHotKeys& operator=(const PortalHotKeys&) = delete;

  HotKeyMechanism mechanism() const override { return HotKeyMechanism::Portal; }
  std::unique_ptr<HotKeyGrab> grab(unsigned modifiers, unsigned virtualKey,
                                   std::function<void()> pressed) override;
  HotKeyStatus status() const override;
  bool desktopAsks() const override;

 private:
  class Grab;
  // The program gives its hot key back and takes it again on every press of its start
  // button. A session given back is kept until the event loop runs again, so that taking
  // the same combination straight back reuses it instead of asking the desktop once more.
  void park(std::unique_ptr<PortalSession> session);
  // Closes the sessions given back; those the portal is still making are kept until it has
  // made them and they are closed.
  void closeParked();
  void forget(const PortalSession* session);
  void sessionStatusChanged(const PortalSession* session);
  void askingChanged();
  void notify();

  std::unique_ptr<PortalRegistration> registration_;
  posix::PosixMonotonicClock systemClock_;
  core::MonotonicClock& clock_;
  std::vector<std::unique_ptr<PortalSession>> parked_;
  std::vector<std::unique_ptr<PortalSession>> closing_;
  PortalSession* current_ = nullptr;  // the session of the grab held now
  int nextSession_ = 1;
  bool notifyQueued_ = false;
  bool asked_ = false;
  HotKeyStatus notified_;
  QObject context_;
};

}  // namespace hayamiru::qt
