#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>

#include "global_hot_keys.h"
#include "hayamiru/core/clocks.h"
#include "portal_claim.h"
#include "portal_request.h"
#include "portal_shortcuts.h"

class PortalGlobalShortcutsProxy;

namespace hayamiru::qt {

class PortalRegistration;

// One portal session holding one shortcut.
//
// The shortcut goes to the portal twice over, because implementations differ on where they
// take it from: in the `shortcuts` option of CreateSession (KDE's back end of Plasma 5.27, the
// only place it reads them; newer portals drop the option) and through BindShortcuts. Asking
// BindShortcuts may make the desktop open its settings or a confirmation, so it is asked only
// when ListShortcuts shows that the desktop does not know the shortcut yet. Whether the key
// works is judged by the shortcuts the portal reports, never by a response code alone.
//
// A held shortcut counts once: an Activated is taken for a repeat while the keys are down as
// far as the portal has said and the one before came less than `repeatWindowMs` before it.
// The portal's signals are taken in portal_session_signals.cpp.
class PortalSession final : public QObject {
  Q_OBJECT

 public:
  PortalSession(PortalRegistration& registration, core::MonotonicClock& clock, unsigned modifiers,
                unsigned virtualKey, int requestSerial, std::int64_t repeatWindowMs);
  ~PortalSession() override;
  PortalSession(const PortalSession&) = delete;
  PortalSession& operator=(const PortalSession&) = delete;

  // The program ends: its action leaves KDE's registry, where this session entered one.
  void leaveKde();

  bool holds(unsigned modifiers, unsigned virtualKey) const {
    return modifiers == modifiers_ && virtualKey == virtualKey_;
  }
  void setPressed(std::function<void()> pressed) { pressed_ = std::move(pressed); }
  void setStatusChanged(std::function<void()> changed) { statusChanged_ = std::move(changed); }
  // Runs whenever the desktop starts or stops asking its user about the shortcut.
  void setAskingChanged(std::function<void()> changed) { askingChanged_ = std::move(changed); }
  const HotKeyStatus& status() const { return status_; }
  // Whether the desktop may be asking its user about the shortcut now: BindShortcuts has no
  // answer yet.
  bool asking() const { return asking_; }

  // The portal has left the bus: nothing this session asked for will fire any more.
  void portalGone();
  // The program is now known to the portal on another connection: the session is made again
  // there, and the one on the old connection closed.
  void moveToNewConnection();
  // Given back for good. A session whose creation is still under way is closed once the
  // portal has made it, so that none is left behind to fire the key a second time; false
  // until then, and `closed` runs when it is.
  bool close(std::function<void()> closed);

 private:
  void activated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&);
  void deactivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                   const QVariantMap&);
  void shortcutsChanged(const QDBusObjectPath& session, const QList<PortalShortcut>& shortcuts);
  // Makes the session on the connection on which the portal knows the program, once the
  // portal has said whether it does.
  void begin();
  void end();
  void closeSession();
  void finishClosing();
  // KDE's back end takes a session's shortcuts from KDE's own registry, under the program's
  // registered id or else after the session, and asks BindShortcuts only by opening System
  // Settings over the user's work. Entered there first, the shortcut is one the portal knows.
  // The registry's answers are waited for without holding up the window.
  void createSession();
  void askCreateSession();
  void listShortcuts();
  void bindShortcut();
  void sessionCreated(uint response, const QVariantMap& results);
  void shortcutsListed(uint response, const QVariantMap& results);
  // What counts is what the desktop says it bound: GNOME 48 binds a shortcut the user added
  // and yet may answer with any code, while the shortcuts in the answer are right.
  void shortcutBound(uint response, const QVariantMap& results);
  // Sends a portal call whose answer comes as the Response signal of a request object.
  void ask(const QString& member, const std::function<QDBusPendingCall(const QString& token)>& send,
           void (PortalSession::*answer)(uint, const QVariantMap&));
  // A call the portal answered with an error refused what it was asked, and says why; only a
  // portal that is gone or gives no answer has stopped answering.
  void failed(const QString& member, const QDBusError& error);
  // Listens for the portal's signals on bus_, through which it is also called, or stops.
  void listen(bool on);

  std::optional<PortalShortcut> findShortcut(const QVariantMap& results) const;
  std::optional<PortalShortcut> findShortcut(const QList<PortalShortcut>& shortcuts) const;
  void judge(const std::optional<PortalShortcut>& shortcut);
  void refuse(const QString& reason);
  void setStatus(const HotKeyStatus& status);
  void setAsking(bool asking);
  QList<PortalShortcut> wanted() const;
  QString nextRequestToken() { return QStringLiteral("hayamiru_%1").arg(requestSerial_++); }

  PortalRegistration& registration_;
  QDBusConnection bus_{QString()};
  core::MonotonicClock& clock_;
  unsigned modifiers_;
  unsigned virtualKey_;
  int requestSerial_;
  std::int64_t repeatWindowMs_;
  QString shortcutId_;
  QString trigger_;
  std::function<void()> statusChanged_;
  std::function<void()> askingChanged_;
  std::function<void()> closeWhenCreated_;
  PortalRequest request_;
  PortalGlobalShortcutsProxy* portal_ = nullptr;  // on bus_ while listening
  QString sessionPath_;
  HotKeyStatus status_;
  PortalClaim claim_;
  bool creating_ = false;  // asked the portal for the session, or about to, and no answer yet
  bool bindAsked_ = false;
  bool asking_ = false;
  bool gone_ = false;
  bool held_ = false;
  std::int64_t lastActivated_ = 0;
  std::function<void()> pressed_;
};

}  // namespace hayamiru::qt
