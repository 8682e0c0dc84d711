#include "portal_hot_keys.h"

#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "hot_key_log.h"
#include "key_names.h"
#include "portal_registration.h"
#include "portal_request.h"
#include "portal_session.h"
#include "portal_shortcuts.h"
#include "properties_proxy.h"

namespace hayamiru::qt {

namespace {

const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

}  // namespace

class PortalHotKeys::Grab final : public HotKeyGrab {
 public:
  Grab(PortalHotKeys& owner, std::unique_ptr<PortalSession> session)
      : owner_(owner), session_(std::move(session)) {}
  ~Grab() override { owner_.park(std::move(session_)); }
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;

 private:
  PortalHotKeys& owner_;
  std::unique_ptr<PortalSession> session_;
};

PortalHotKeys::PortalHotKeys(core::MonotonicClock* clock)
    : clock_(clock != nullptr ? *clock : systemClock_) {
  // QtDBus finds the parameter types of a proxy's signal by name: until something has
  // registered the name of QDBusObjectPath, Activated never arrives, without a word.
  qRegisterMetaType<QDBusObjectPath>();
  registerPortalShortcutTypes();
  registration_ = std::make_unique<PortalRegistration>();
  auto* watcher = new QDBusServiceWatcher(kPortalService, QDBusConnection::sessionBus(),
                                          QDBusServiceWatcher::WatchForUnregistration, &context_);
  QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, &context_, [this] {
    qCDebug(hotKeyLog, "portal: the desktop portal left the session bus");
    for (const auto& parked : parked_) {
      parked->portalGone();
    }
    parked_.clear();
    closing_.clear();
    if (current_ != nullptr) {
      current_->portalGone();
    }
  });
  QObject::connect(registration_.get(), &PortalRegistration::registeredAnew, &context_, [this] {
    closeParked();
    if (current_ != nullptr) {
      current_->moveToNewConnection();
    }
  });
}

PortalHotKeys::~PortalHotKeys() {
  // Nothing of the program's stays bound in KDE's registry once it has ended. The sessions
  // going tell nothing any more: what they would tell of is going too.
  const auto leave = [](PortalSession& session) {
    session.setAskingChanged(nullptr);
    session.setStatusChanged(nullptr);
    session.leaveKde();
  };
  for (const auto& session : parked_) {
    leave(*session);
  }
  for (const auto& session : closing_) {
    leave(*session);
  }
  if (current_ != nullptr) {
    leave(*current_);
  }
  // The sessions close on the connections that are about to go.
  parked_.clear();
  closing_.clear();
}

bool PortalHotKeys::offeredOn(const QDBusConnection& bus) {
  PropertiesProxy portal(kPortalService, kPortalPath, bus);
  // Long enough for the bus to start the portal on first use; the program is not on screen
  // yet while this waits.
  constexpr int kPatienceMs = 3000;
  portal.setTimeout(kPatienceMs);
  QDBusPendingReply<QDBusVariant> answer =
      portal.Get(kShortcutsInterface, QStringLiteral("version"));
  answer.waitForFinished();
  if (answer.isError()) {
    qCDebug(hotKeyLog, "portal: no global shortcuts: %s", qUtf8Printable(answer.error().message()));
    return false;
  }
  qCDebug(hotKeyLog, "portal: global shortcuts offered");
  return true;
}

std::unique_ptr<HotKeyGrab> PortalHotKeys::grab(unsigned modifiers, unsigned virtualKey,
                                                std::function<void()> pressed) {
  if (portalTrigger(modifiers, virtualKey).isEmpty()) {
    qCDebug(hotKeyLog, "portal: no shortcut for virtual-key code 0x%02x", virtualKey);
    return nullptr;
  }
  std::unique_ptr<PortalSession> session;
  const auto same = std::find_if(parked_.begin(), parked_.end(), [&](const auto& parked) {
    return parked->holds(modifiers, virtualKey);
  });
  if (same != parked_.end()) {
    session = std::move(*same);
    parked_.erase(same);
  } else {
    // The portal names a session after its token, which is the same for a combination: a
    // session of it still being given back is closed before its next one is made.
    closeParked();
    // Request tokens must not repeat within the connection; each session takes a block.
    constexpr int kRequestsPerSession = 1000;
    session =
        std::make_unique<PortalSession>(*registration_, clock_, modifiers, virtualKey,
                                        kRequestsPerSession * nextSession_++, kRepeatWindowMs);
    session->setAskingChanged([this] { askingChanged(); });
  }
  session->setStatusChanged([this, raw = session.get()] { sessionStatusChanged(raw); });
  session->setPressed(std::move(pressed));
  current_ = session.get();
  notify();
  return std::make_unique<Grab>(*this, std::move(session));
}

HotKeyStatus PortalHotKeys::status() const {
  return current_ != nullptr ? current_->status() : HotKeyStatus{};
}

bool PortalHotKeys::desktopAsks() const {
  const auto asks = [](const auto& session) { return session->asking(); };
  return (current_ != nullptr && current_->asking()) ||
         std::any_of(parked_.begin(), parked_.end(), asks) ||
         std::any_of(closing_.begin(), closing_.end(), asks);
}

void PortalHotKeys::askingChanged() {
  const bool asks = desktopAsks();
  if (asks != asked_) {
    asked_ = asks;
    qCDebug(hotKeyLog, "portal: the desktop %s",
            asks ? "may be asking its user now" : "has answered");
    if (onDesktopAsksChanged) {
      onDesktopAsksChanged();
    }
  }
}

void PortalHotKeys::sessionStatusChanged(const PortalSession* session) {
  if (session == current_) {
    notify();
  }
}

void PortalHotKeys::notify() {
  // Giving the key back and taking it straight back again, as every press on the start button
  // does, passes through "nothing held": tell only what is still different a moment later.
  if (notifyQueued_) {
    return;
  }
  notifyQueued_ = true;
  QTimer::singleShot(0, &context_, [this] {
    notifyQueued_ = false;
    const HotKeyStatus now = status();
    if (now != notified_) {
      notified_ = now;
      if (onStatusChanged) {
        onStatusChanged();
      }
    }
  });
}

void PortalHotKeys::park(std::unique_ptr<PortalSession> session) {
  if (current_ == session.get()) {
    current_ = nullptr;
    notify();
  }
  session->setPressed(nullptr);
  parked_.push_back(std::move(session));
  QTimer::singleShot(0, &context_, [this] { closeParked(); });
}

void PortalHotKeys::closeParked() {
  for (auto& session : parked_) {
    PortalSession* raw = session.get();
    if (!raw->close([this, raw] {
          // Said from inside the session's own answer: it goes once that has returned.
          QTimer::singleShot(0, &context_, [this, raw] { forget(raw); });
        })) {
      closing_.push_back(std::move(session));
    }
  }
  parked_.clear();
  askingChanged();
}

void PortalHotKeys::forget(const PortalSession* session) {
  std::erase_if(closing_, [&](const auto& closing) { return closing.get() == session; });
  askingChanged();
}

}  // namespace hayamiru::qt
