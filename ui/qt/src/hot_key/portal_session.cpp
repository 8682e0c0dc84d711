/*
 * Takes one shortcut from the claim to a status through a chain of portal calls, the answer to
 * each starting the next. The claim comes first, then CreateSession, then ListShortcuts;
 * BindShortcuts follows only where the list lacks the shortcut. The calls go through ask(), which
 * holds one pending request at a time, so a new call or a stop drops the earlier answer. Results
 * end in setStatus(), which tells the owner of changes. The flags creating_, bindAsked_, asking_
 * and gone_ decide what closing, moving to another connection or a late answer may still do.
 */
#include "portal_session.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QKeySequence>
#include <algorithm>
#include <utility>

#include "hot_key_log.h"
#include "key_names.h"
#include "portal_global_shortcuts_proxy.h"
#include "portal_registration.h"
#include "portal_session_proxy.h"

namespace hayamiru::qt {

namespace {

const QString kDescription = QStringLiteral("ストップウォッチのスタート/ストップ");
// Who holds a combination this copy of the program did not take.
const QString kAnotherCopy = QStringLiteral("起動中の別のハヤミル");

}  // namespace

// The owner can set its callbacks only once this has returned, so a status reached inside begin()
// is announced to nobody and has to be read from status().
PortalSession::PortalSession(PortalRegistration& registration, core::MonotonicClock& clock,
                             unsigned modifiers, unsigned virtualKey, int requestSerial,
                             std::int64_t repeatWindowMs)
    : registration_(registration),
      clock_(clock),
      modifiers_(modifiers),
      virtualKey_(virtualKey),
      requestSerial_(requestSerial),
      repeatWindowMs_(repeatWindowMs),
      shortcutId_(portalShortcutId(modifiers, virtualKey)),
      trigger_(portalTrigger(modifiers, virtualKey)),
      claim_(modifiers, virtualKey, kDescription) {
  begin();
}

PortalSession::~PortalSession() {
  // Comes while the object is still whole, since it may run the owner's callback; after close()
  // that callback is gone and this is silent.
  setAsking(false);
  end();
}

void PortalSession::leaveKde() {
  claim_.leaveKde(bus_);
}

void PortalSession::portalGone() {
  request_.stop();
  // From here on closeSession() sends nothing, moveToNewConnection() does nothing, and close()
  // returns true even if creating_ is still set, as no answer will come to wait for.
  gone_ = true;
  setAsking(false);
  setStatus({HotKeyStatus::State::Unavailable,
             {},
             {},
             QStringLiteral("the desktop portal left the session")});
}

void PortalSession::moveToNewConnection() {
  if (gone_) {
    return;
  }
  qCDebug(hotKeyLog, "portal: %s asked for again now that the portal knows the program",
          qUtf8Printable(shortcutId_));
  // end() drops a pending BindShortcuts answer, so shortcutBound() would never clear the flag.
  setAsking(false);
  end();
  // Cleared only after end(), which needs the old path together with the old bus_ to close the
  // session. Left set, it would be taken for a session on the new connection. bindAsked_ is reset
  // too, so that the new session may ask for its own binding.
  sessionPath_.clear();
  bindAsked_ = false;
  begin();
}

bool PortalSession::close(std::function<void()> closed) {
  pressed_ = nullptr;
  statusChanged_ = nullptr;
  askingChanged_ = nullptr;  // the owner asks again once it has let go of it
  // On true the owner may drop the session at once, and the destructor closes what the portal
  // made. On false it must keep the object alive until `closed` runs: the path to close is not
  // known yet.
  if (!creating_ || gone_) {
    return true;
  }
  closeWhenCreated_ = std::move(closed);
  return false;
}

void PortalSession::sessionCreated(uint response, const QVariantMap& results) {
  creating_ = false;
  if (response != 0) {
    refuse(QStringLiteral("the portal answered CreateSession with %1").arg(response));
    finishClosing();
    return;
  }
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  // Version 1 of the portal sends a string, some implementations an object path.
  sessionPath_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                      : handle.toString();
  // Without a handle in the answer, the path is built from the token sent with CreateSession. For
  // the bus name ":1.42" it is /org/freedesktop/portal/desktop/session/1_42/ followed by that
  // token.
  if (sessionPath_.isEmpty()) {
    sessionPath_ = portalObjectPath(bus_, QStringLiteral("session"),
                                    portalSessionToken(modifiers_, virtualKey_));
  }
  qCDebug(hotKeyLog, "portal: session %s created", qUtf8Printable(sessionPath_));
  // Looked at only now because closeSession() needs the path found above.
  if (closeWhenCreated_) {
    finishClosing();
    return;
  }
  listShortcuts();
}

void PortalSession::shortcutsListed(uint response, const QVariantMap& results) {
  const std::optional<PortalShortcut> known = findShortcut(results);
  // Being listed is enough, even without keys: judge() then reports NoTrigger, and the user is not
  // asked.
  if (response == 0 && known) {
    qCDebug(hotKeyLog, "portal: the desktop knows %s already, no binding asked",
            qUtf8Printable(shortcutId_));
    judge(known);
    return;
  }
  // Keeps a desktop that answers each binding with 0 and no shortcuts from being listed and bound
  // in turn without end.
  if (bindAsked_) {
    // Asked once already: the desktop answered the binding without saying what it bound.
    refuse(QStringLiteral("the desktop does not list the shortcut after binding it"));
    return;
  }
  qCDebug(hotKeyLog, "portal: ListShortcuts answered %u without %s; asking BindShortcuts", response,
          qUtf8Printable(shortcutId_));
  bindShortcut();
}

void PortalSession::shortcutBound(uint response, const QVariantMap& results) {
  setAsking(false);
  qCDebug(hotKeyLog, "portal: BindShortcuts answered %u", response);
  // Comes before the response code: an answer of 1 that still lists the shortcut with the keys
  // asked for is judged Working, not Declined.
  if (const std::optional<PortalShortcut> bound = findShortcut(results)) {
    judge(bound);
  } else if (response == 1) {
    qCDebug(hotKeyLog, "portal: %s not bound: declined by the user", qUtf8Printable(shortcutId_));
    setStatus({HotKeyStatus::State::Declined, {}});
  } else if (response == 0 && !results.contains(QStringLiteral("shortcuts"))) {
    listShortcuts();  // bound, as far as the answer tells; the list shows what
  } else if (!registration_.refusal().isEmpty()) {
    // The desktop refuses programs it cannot name, and says so only in its own log.
    refuse(registration_.refusal());
  } else {
    // GNOME answers so both when its user cancels the confirmation and when it fails.
    qCDebug(hotKeyLog, "portal: %s not bound: the desktop bound nothing",
            qUtf8Printable(shortcutId_));
    setStatus({HotKeyStatus::State::Refused, {}});
  }
}

void PortalSession::begin() {
  bus_ = registration_.bus();
  // Listening comes before any call, since it also makes portal_, the proxy the calls are sent
  // through.
  listen(true);
  if (registration_.answered()) {
    createSession();
  } else {
    connect(
        &registration_, &PortalRegistration::answeredNow, this,
        [this] {
          // The registration may have settled on another connection while this waited. The proxy
          // belongs to the connection it was made on, so it is made again after bus_ changes.
          if (registration_.bus().name() != bus_.name()) {
            listen(false);
            bus_ = registration_.bus();
            listen(true);
          }
          createSession();
        },
        Qt::SingleShotConnection);
  }
}

void PortalSession::end() {
  listen(false);
  request_.stop();
  closeSession();
}

void PortalSession::closeSession() {
  if (!sessionPath_.isEmpty() && !gone_) {
    qCDebug(hotKeyLog, "portal: closing session %s", qUtf8Printable(sessionPath_));
    PortalSessionProxy(kPortalService, sessionPath_, bus_).Close();
  }
}

void PortalSession::finishClosing() {
  if (closeWhenCreated_) {
    closeSession();
    // Cleared so that the destructor does not close the same session again. The callback is moved
    // to a local because it may destroy this object; callers touch no member afterwards.
    sessionPath_.clear();
    const std::function<void()> closed = std::move(closeWhenCreated_);
    closed();
  }
}

// An answer without "shortcuts" reads as an empty list and gives no shortcut.
std::optional<PortalShortcut> PortalSession::findShortcut(const QVariantMap& results) const {
  return findShortcut(readShortcuts(results.value(QStringLiteral("shortcuts"))));
}
std::optional<PortalShortcut> PortalSession::findShortcut(
    const QList<PortalShortcut>& shortcuts) const {
  const auto it = std::find_if(shortcuts.begin(), shortcuts.end(),
                               [&](const PortalShortcut& s) { return s.id == shortcutId_; });
  return it == shortcuts.end() ? std::nullopt : std::optional<PortalShortcut>(*it);
}

void PortalSession::judge(const std::optional<PortalShortcut>& shortcut) {
  const HotKeyStatus status = judgeShortcut(shortcut, trigger_);
  qCDebug(hotKeyLog, "portal: %s bound to \"%s\" (asked for %s)", qUtf8Printable(shortcutId_),
          qUtf8Printable(status.trigger), qUtf8Printable(trigger_));
  setStatus(status);
}

// Does not retry by itself: askedAgain only tells the owner that a later attempt may come, which
// moveToNewConnection() makes.
void PortalSession::refuse(const QString& reason) {
  qCDebug(hotKeyLog, "portal: %s not bound: %s", qUtf8Printable(shortcutId_),
          qUtf8Printable(reason));
  const bool askedAgain = !registration_.refusal().isEmpty() && registration_.asksAgain();
  if (askedAgain) {
    qCDebug(hotKeyLog, "portal: %s is asked for again once the portal takes the program's id",
            qUtf8Printable(shortcutId_));
  }
  setStatus({HotKeyStatus::State::Refused, {}, {}, reason, askedAgain});
}

void PortalSession::setStatus(const HotKeyStatus& status) {
  if (status == status_) {
    return;
  }
  // Stored before the callback runs, so that the owner reads the new value from status().
  status_ = status;
  if (statusChanged_) {
    statusChanged_();
  }
}

void PortalSession::setAsking(bool asking) {
  if (asking == asking_) {
    return;
  }
  asking_ = asking;
  if (askingChanged_) {
    askingChanged_();
  }
}

QList<PortalShortcut> PortalSession::wanted() const {
  return {{shortcutId_,
           {{QStringLiteral("description"), kDescription},
            {QStringLiteral("preferred_trigger"), trigger_}}}};
}

void PortalSession::createSession() {
  // Set before the claim, whose answer may come later: a close() in between must wait for it.
  creating_ = true;
  claim_.claim(bus_, registration_, [this](bool ours) {
    if (ours) {
      askCreateSession();
      return;
    }
    creating_ = false;
    setStatus({HotKeyStatus::State::Taken,
               QKeySequence(qtKeys(modifiers_, virtualKey_)).toString(QKeySequence::PortableText),
               kAnotherCopy});
    finishClosing();
  });
}

void PortalSession::askCreateSession() {
  if (closeWhenCreated_) {  // given back before anything was asked of the portal
    creating_ = false;
    finishClosing();
    return;
  }
  registration_.connectionUsed();
  qCDebug(hotKeyLog, "portal: CreateSession with shortcut %s, preferred trigger %s",
          qUtf8Printable(shortcutId_), qUtf8Printable(trigger_));
  ask(
      QStringLiteral("CreateSession"),
      [this](const QString& token) {
        // Two tokens: the first names the request object, the second the session, and
        // sessionCreated() must build its fallback path from the same one.
        return portal_->CreateSession(
            {{QStringLiteral("handle_token"), token},
             {QStringLiteral("session_handle_token"), portalSessionToken(modifiers_, virtualKey_)},
             {QStringLiteral("shortcuts"), QVariant::fromValue(wanted())}});
      },
      &PortalSession::sessionCreated);
}

void PortalSession::listShortcuts() {
  ask(
      QStringLiteral("ListShortcuts"),
      [this](const QString& token) {
        return portal_->ListShortcuts(QDBusObjectPath(sessionPath_),
                                      {{QStringLiteral("handle_token"), token}});
      },
      &PortalSession::shortcutsListed);
}

void PortalSession::bindShortcut() {
  bindAsked_ = true;
  // The desktop may now ask its user, in a window of its own: it must not be covered.
  setAsking(true);
  ask(
      QStringLiteral("BindShortcuts"),
      [this](const QString& token) {
        return portal_->BindShortcuts(QDBusObjectPath(sessionPath_), wanted(), QString(),
                                      {{QStringLiteral("handle_token"), token}});
      },
      &PortalSession::shortcutBound);
}

void PortalSession::ask(const QString& member,
                        const std::function<QDBusPendingCall(const QString& token)>& send,
                        void (PortalSession::*answer)(uint, const QVariantMap&)) {
  // A fresh token gives each call a request path of its own: a serial of 7 gives "hayamiru_7", the
  // next call "hayamiru_8". `send` may capture it by reference, as it runs before request_.ask()
  // returns.
  const QString token = nextRequestToken();
  request_.ask(
      bus_, token, [&] { return send(token); },
      [this, answer](uint response, const QVariantMap& results) {
        (this->*answer)(response, results);
      },
      [this, member](const QDBusError& error) { failed(member, error); });
}

void PortalSession::failed(const QString& member, const QDBusError& error) {
  qCDebug(hotKeyLog, "portal: %s failed: %s", qUtf8Printable(member),
          qUtf8Printable(error.message()));
  setAsking(false);
  // Tells a failed CreateSession from a later call. A close() waiting on the creation is finished
  // last, as its callback may destroy this object.
  const bool creating = creating_;
  creating_ = false;
  switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
      setStatus({HotKeyStatus::State::Unavailable, {}, {}, error.message()});
      break;
    default:
      // The portal refuses a program it could not name ("An app id is required"); why it
      // could not is what the registration was told.
      refuse(registration_.refusal().isEmpty()
                 ? error.message()
                 : QStringLiteral("%1 (%2)").arg(registration_.refusal(), error.message()));
      break;
  }
  if (creating) {
    finishClosing();
  }
}

}  // namespace hayamiru::qt
