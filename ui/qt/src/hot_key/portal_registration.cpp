#include "portal_hot_keys.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "hot_key_log.h"
#include "key_names.h"
#include "portal_desktop_entry.h"
#include "portal_kde_registry.h"
#include "portal_shortcuts.h"

namespace hayamiru::qt {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kDescription = QStringLiteral("ストップウォッチのスタート/ストップ");
// Who holds a combination this copy of the program did not take.
const QString kAnotherCopy = QStringLiteral("起動中の別のハヤミル");

// The portal names a request's object after the caller's unique bus name and a token of the
// caller's choosing, so the caller can listen for the answer before it asks.
QString senderPart(const QDBusConnection& bus) {
  QString name = bus.baseService();
  if (name.startsWith(u':')) {
    name.remove(0, 1);
  }
  return name.replace(u'.', u'_');
}

QString shortcutId(unsigned modifiers, unsigned virtualKey) {
  // Stable per combination, so the desktop remembers what the user confirmed for it.
  return QStringLiteral("start-stop-") + portalTrigger(modifiers, virtualKey).toLower();
}

// Also stable per combination: a portal without an application registry (1.16 and older)
// names the desktop's record of the shortcuts after the session, so the same name finds the
// same record at the next start instead of adding one.
QString tokenOf(const QString& trigger) {
  QString token = QStringLiteral("hayamiru_") + trigger.toLower();
  for (QChar& c : token) {
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) {
      c = u'_';
    }
  }
  return token;
}

QString sessionToken(unsigned modifiers, unsigned virtualKey) {
  return tokenOf(portalTrigger(modifiers, virtualKey));
}

// The bus name a running copy of the program owns while it holds a combination: a second
// copy does not take a combination the first holds, and a record of one in the desktop's
// registry that no running copy holds is a leftover. The bus gives the name up with the
// process, however it ends.
QString holderName(const QString& token) {
  return QStringLiteral("io.github.hayamiru.Hayamiru.HotKey.") + token;
}

// The holder of KDE's action of a shortcut id ("start-stop-alt+f5").
QString holderOfAction(const QString& action) {
  const QString prefix = QStringLiteral("start-stop-");
  return action.startsWith(prefix) ? holderName(tokenOf(action.mid(prefix.size()))) : QString();
}

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

}  // namespace

// Telling the portal who the program is (a program outside a sandbox has no other way), so
// that the desktop can name it when it asks the user and can remember its shortcuts. The
// portal takes the id only as the first call on a bus connection, and only where a desktop
// entry of that id is installed. Qt itself may call the portal on the program's shared
// connection while the application object is made (Qt 6.11 registers there, before the
// program could write its entry), so the portal is spoken to on a connection of the program's
// own, on which Register is always the first call. The sessions wait for its answer.
//
// A refusal is kept to tell the user why the desktop then refuses the shortcut. Where the
// portal could not find the entry, it is asked again later on a fresh connection (the one
// the sessions have used is tied to what the portal guessed for it), and once it takes the
// id the sessions move there: the key works without a second start.
class PortalRegistration final : public QObject {
  Q_OBJECT

 public:
  PortalRegistration() {
    appId_ = QGuiApplication::desktopFileName();
    bus_ = openConnection();
    if (appId_.isEmpty()) {
      answered_ = true;
      return;
    }
    const DesktopEntryCheck entry =
        ensureDesktopEntry(appId_, QCoreApplication::applicationFilePath());
    switch (entry.outcome) {
      case DesktopEntryCheck::Outcome::Installed:
      case DesktopEntryCheck::Outcome::Current:
        qCDebug(hotKeyLog, "portal: desktop entry %s", qUtf8Printable(entry.path));
        break;
      case DesktopEntryCheck::Outcome::Written:
        qCDebug(hotKeyLog, "portal: wrote the desktop entry %s", qUtf8Printable(entry.path));
        // The portal learns of a new entry from its watch on the folder, which can take a
        // few seconds where the folder itself is new.
        retriesLeft_ = 5;
        break;
      case DesktopEntryCheck::Outcome::Failed:
        qCDebug(hotKeyLog, "portal: no desktop entry, and none written to %s: %s",
                qUtf8Printable(entry.path), qUtf8Printable(entry.error));
        break;
    }
    ask(bus_);
  }

  ~PortalRegistration() override {
    for (const QString& name : connections_) {
      QDBusConnection::disconnectFromBus(name);
    }
  }

  // The connection the sessions speak to the portal on.
  const QDBusConnection& bus() const { return bus_; }
  bool answered() const { return answered_; }
  // The id the portal took for the program; empty where its registry took none, none at all
  // where the portal has no registry of programs or the program has no id.
  const std::optional<QString>& takenId() const { return takenId_; }
  // Why the portal did not take the program's id; empty where it did, or has no registry.
  const QString& refusal() const { return refusal_; }
  // The sessions have called the portal on bus(): the portal has made up its mind about it.
  void connectionUsed() { used_ = true; }
  // Whether the registry is asked again later, the refusal being one that may pass.
  bool asksAgain() const { return laterMs_ != 0; }

 signals:
  void answeredNow();
  // A later registration took the id on another connection, bus() now.
  void registeredAnew();

 private:
  QDBusConnection openConnection() {
    static int serial = 0;
    const QString name = QStringLiteral("hayamiru-portal-%1").arg(++serial);
    connections_ << name;
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  }

  void ask(const QDBusConnection& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    call << appId_ << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, bus](QDBusPendingCallWatcher* finished) {
              finished->deleteLater();
              const QDBusPendingReply<> reply = *finished;
              answer(bus,
                     reply.isError() ? std::optional<QDBusError>(reply.error()) : std::nullopt);
            });
  }

  void answer(const QDBusConnection& bus, const std::optional<QDBusError>& error) {
    if (!error) {
      qCDebug(hotKeyLog, "portal: registered as %s", qUtf8Printable(appId_));
      take(bus, appId_);
      return;
    }
    const QString message = error->message();
    if (error->type() == QDBusError::UnknownInterface ||
        error->type() == QDBusError::UnknownMethod || error->type() == QDBusError::UnknownObject) {
      // Portals before 1.19 name a program outside a sandbox themselves.
      qCDebug(hotKeyLog, "portal: no application registry (%s)", qUtf8Printable(message));
      finish({});
    } else if (message.contains(QStringLiteral("already associated"))) {
      // The portal knew the program before it asked: started from the desktop's menu, the
      // desktop has told it the id of the entry it started.
      qCDebug(hotKeyLog, "portal: %s; the id is known to the portal already",
              qUtf8Printable(message));
      take(bus, appId_);
    } else if (retriesLeft_ > 0 && message.contains(QStringLiteral("not found"))) {
      --retriesLeft_;
      constexpr int kRetryMs = 800;
      qCDebug(hotKeyLog, "portal: %s; asking again", qUtf8Printable(message));
      QTimer::singleShot(kRetryMs, this, [this, bus] { ask(bus); });
    } else {
      qCDebug(hotKeyLog, "portal: registration refused: %s", qUtf8Printable(message));
      const bool mayPass = message.contains(QStringLiteral("not found"));
      if (mayPass) {
        askLater(bus);
      }
      if (!answered_) {
        takenId_ = QString();
        finish(message);
      }
    }
  }

  // The entry may be found later (the portal noticed it late, or the user installed the
  // program): asked again, less and less often, on a connection the sessions have not used.
  void askLater(const QDBusConnection& unused) {
    constexpr int kFirstMs = 2000;
    constexpr int kLongestMs = 60000;
    laterMs_ = laterMs_ == 0 ? kFirstMs : std::min(2 * laterMs_, kLongestMs);
    QTimer::singleShot(laterMs_, this, [this, unused] {
      const QDBusConnection fresh =
          unused.name() != bus_.name() || !used_ ? unused : openConnection();
      qCDebug(hotKeyLog, "portal: asking the registry again");
      ask(fresh);
    });
  }

  void take(const QDBusConnection& bus, const QString& id) {
    takenId_ = id;
    if (!answered_) {
      bus_ = bus;
      finish({});
      return;
    }
    refusal_.clear();
    if (bus.name() != bus_.name()) {
      const QString old = bus_.name();
      bus_ = bus;
      used_ = false;
      emit registeredAnew();
      // Sessions that were on the old connection have been closed there by now.
      QTimer::singleShot(1000, this, [this, old] {
        connections_.removeAll(old);
        QDBusConnection::disconnectFromBus(old);
      });
    } else {
      emit registeredAnew();
    }
  }

  void finish(const QString& refusal) {
    refusal_ = refusal;
    answered_ = true;
    emit answeredNow();
  }

  QDBusConnection bus_{QString()};
  QStringList connections_;
  QString appId_;
  QString refusal_;
  std::optional<QString> takenId_;
  int retriesLeft_ = 0;
  int laterMs_ = 0;
  bool answered_ = false;
  bool used_ = false;
};

// One portal session holding one shortcut.
//
// The shortcut goes to the portal twice over, because implementations differ on where they
// take it from: in the `shortcuts` option of CreateSession (KDE's back end of Plasma 5.27, the
// only place it reads them; newer portals drop the option) and through BindShortcuts. Asking
// BindShortcuts may make the desktop open its settings or a confirmation, so it is asked only
// when ListShortcuts shows that the desktop does not know the shortcut yet. Whether the key
// works is judged by the shortcuts the portal reports, never by a response code alone.
class PortalSession final : public QObject {
  Q_OBJECT

 public:
  PortalSession(PortalRegistration& registration, core::MonotonicClock& clock, unsigned modifiers,
                unsigned virtualKey, int requestSerial)
      : registration_(registration),
        clock_(clock),
        modifiers_(modifiers),
        virtualKey_(virtualKey),
        requestSerial_(requestSerial),
        shortcutId_(shortcutId(modifiers, virtualKey)),
        trigger_(portalTrigger(modifiers, virtualKey)) {
    begin();
  }

  ~PortalSession() override {
    setAsking(false);
    end();
    if (claimed_) {
      QDBusMessage release = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                            QStringLiteral("ReleaseName"));
      release << holderName(sessionToken(modifiers_, virtualKey_));
      QDBusConnection::sessionBus().send(release);
    }
  }

  // The program ends: its action leaves KDE's registry, where this session entered one.
  void leaveKde() {
    if (kdeEntered_) {
      unregisterKdeGlobalShortcut(bus_, kdeComponent_, shortcutId_);
      kdeEntered_ = false;
    }
  }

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
  void portalGone() {
    stopListening();
    gone_ = true;
    setAsking(false);
    setStatus({HotKeyStatus::State::Unavailable,
               {},
               {},
               QStringLiteral("the desktop portal left the session")});
  }

  // The program is now known to the portal on another connection: the session is made again
  // there, and the one on the old connection closed.
  void moveToNewConnection() {
    if (gone_) {
      return;
    }
    qCDebug(hotKeyLog, "portal: %s asked for again now that the portal knows the program",
            qUtf8Printable(shortcutId_));
    setAsking(false);
    end();
    sessionPath_.clear();
    bindAsked_ = false;
    begin();
  }

  // Given back for good. A session whose creation is still under way is closed once the
  // portal has made it, so that none is left behind to fire the key a second time; false
  // until then, and `closed` runs when it is.
  bool close(std::function<void()> closed) {
    pressed_ = nullptr;
    statusChanged_ = nullptr;
    askingChanged_ = nullptr;  // the owner asks again once it has let go of it
    if (!creating_ || gone_) {
      return true;
    }
    closeWhenCreated_ = std::move(closed);
    return false;
  }

 private slots:
  void sessionCreated(uint response, const QVariantMap& results) {
    stopListening();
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
    if (sessionPath_.isEmpty()) {
      sessionPath_ = QStringLiteral("%1/session/%2/%3")
                         .arg(kPortalPath, senderPart(bus_), sessionToken(modifiers_, virtualKey_));
    }
    qCDebug(hotKeyLog, "portal: session %s created", qUtf8Printable(sessionPath_));
    if (closeWhenCreated_) {
      finishClosing();
      return;
    }
    listShortcuts();
  }

  void shortcutsListed(uint response, const QVariantMap& results) {
    stopListening();
    const std::optional<PortalShortcut> known = findShortcut(results);
    if (response == 0 && known) {
      qCDebug(hotKeyLog, "portal: the desktop knows %s already, no binding asked",
              qUtf8Printable(shortcutId_));
      judge(known);
      return;
    }
    if (bindAsked_) {
      // Asked once already: the desktop answered the binding without saying what it bound.
      refuse(QStringLiteral("the desktop does not list the shortcut after binding it"));
      return;
    }
    qCDebug(hotKeyLog, "portal: ListShortcuts answered %u without %s; asking BindShortcuts",
            response, qUtf8Printable(shortcutId_));
    bindShortcut();
  }

  // What counts is what the desktop says it bound: GNOME 48 binds a shortcut the user added
  // and yet may answer with any code, while the shortcuts in the answer are right.
  void shortcutBound(uint response, const QVariantMap& results) {
    stopListening();
    setAsking(false);
    qCDebug(hotKeyLog, "portal: BindShortcuts answered %u", response);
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

  void activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                 const QVariantMap&) {
    if (session.path() != sessionPath_ || id != shortcutId_) {
      return;
    }
    // The desktop may repeat Activated while the keys are held; one press toggles once. Only
    // a Deactivated tells that the keys were let go, and some desktops never send one, so a
    // hold also ends when no repeat has come for a while.
    const std::int64_t now = clock_.nowMilliseconds();
    const bool repeat = held_ && now - lastActivated_ < PortalHotKeys::kRepeatWindowMs;
    held_ = true;
    lastActivated_ = now;
    if (repeat) {
      qCDebug(hotKeyLog, "portal: %s activated again while held, ignored",
              qUtf8Printable(shortcutId_));
      return;
    }
    qCDebug(hotKeyLog, "portal: %s activated", qUtf8Printable(shortcutId_));
    if (pressed_) {
      const std::function<void()> pressed = pressed_;
      pressed();
    }
  }

  void deactivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                   const QVariantMap&) {
    if (session.path() == sessionPath_ && id == shortcutId_) {
      qCDebug(hotKeyLog, "portal: %s released", qUtf8Printable(shortcutId_));
      held_ = false;
    }
  }

  // Taken as the whole message: QtDBus hands a slot no a(sa{sv}) argument of its own.
  void shortcutsChanged(const QDBusMessage& signal) {
    const QList<QVariant> arguments = signal.arguments();
    if (arguments.size() < 2 ||
        qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != sessionPath_) {
      return;
    }
    qCDebug(hotKeyLog, "portal: the desktop changed the shortcuts of the session");
    judge(findShortcut(readShortcuts(arguments.at(1))));
  }

 private:
  // Makes the session on the connection on which the portal knows the program, once the
  // portal has said whether it does.
  void begin() {
    bus_ = registration_.bus();
    listen(true);
    if (registration_.answered()) {
      createSession();
    } else {
      connect(
          &registration_, &PortalRegistration::answeredNow, this,
          [this] {
            bus_ = registration_.bus();
            createSession();
          },
          Qt::SingleShotConnection);
    }
  }

  void end() {
    listen(false);
    stopListening();
    closeSession();
  }

  void closeSession() {
    if (!sessionPath_.isEmpty() && !gone_) {
      qCDebug(hotKeyLog, "portal: closing session %s", qUtf8Printable(sessionPath_));
      bus_.send(QDBusMessage::createMethodCall(kPortalService, sessionPath_, kSessionInterface,
                                               QStringLiteral("Close")));
    }
  }

  void finishClosing() {
    if (closeWhenCreated_) {
      closeSession();
      sessionPath_.clear();
      const std::function<void()> closed = std::move(closeWhenCreated_);
      closed();
    }
  }

  std::optional<PortalShortcut> findShortcut(const QVariantMap& results) const {
    return findShortcut(readShortcuts(results.value(QStringLiteral("shortcuts"))));
  }
  std::optional<PortalShortcut> findShortcut(const QList<PortalShortcut>& shortcuts) const {
    const auto it = std::find_if(shortcuts.begin(), shortcuts.end(),
                                 [&](const PortalShortcut& s) { return s.id == shortcutId_; });
    return it == shortcuts.end() ? std::nullopt : std::optional<PortalShortcut>(*it);
  }

  void judge(const std::optional<PortalShortcut>& shortcut) {
    const HotKeyStatus status = judgeShortcut(shortcut, trigger_);
    qCDebug(hotKeyLog, "portal: %s bound to \"%s\" (asked for %s)", qUtf8Printable(shortcutId_),
            qUtf8Printable(status.trigger), qUtf8Printable(trigger_));
    setStatus(status);
  }

  void refuse(const QString& reason) {
    qCDebug(hotKeyLog, "portal: %s not bound: %s", qUtf8Printable(shortcutId_),
            qUtf8Printable(reason));
    const bool askedAgain = !registration_.refusal().isEmpty() && registration_.asksAgain();
    if (askedAgain) {
      qCDebug(hotKeyLog, "portal: %s is asked for again once the portal takes the program's id",
              qUtf8Printable(shortcutId_));
    }
    setStatus({HotKeyStatus::State::Refused, {}, {}, reason, askedAgain});
  }

  void setStatus(const HotKeyStatus& status) {
    if (status == status_) {
      return;
    }
    status_ = status;
    if (statusChanged_) {
      statusChanged_();
    }
  }

  void setAsking(bool asking) {
    if (asking == asking_) {
      return;
    }
    asking_ = asking;
    if (askingChanged_) {
      askingChanged_();
    }
  }

  QList<PortalShortcut> wanted() const {
    return {{shortcutId_,
             {{QStringLiteral("description"), kDescription},
              {QStringLiteral("preferred_trigger"), trigger_}}}};
  }

  QString nextRequestToken() { return QStringLiteral("hayamiru_%1").arg(requestSerial_++); }

  // KDE's back end takes a session's shortcuts from KDE's own registry, under the program's
  // registered id or else after the session, and asks BindShortcuts only by opening System
  // Settings over the user's work. Entered there first, the shortcut is one the portal knows.
  // The registry's answers are waited for without holding up the window.
  void createSession() {
    creating_ = true;
    claim();
  }

  // Another running copy of the program that holds the combination keeps it: this one asks
  // the desktop for nothing, changes nothing of the other's and never fires on it.
  void claim() {
    QDBusMessage request = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                          QStringLiteral("RequestName"));
    constexpr uint kDoNotQueue = 4;
    request << holderName(sessionToken(modifiers_, virtualKey_)) << kDoNotQueue;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this](QDBusPendingCallWatcher* finished) {
          finished->deleteLater();
          const QDBusPendingReply<uint> reply = *finished;
          constexpr uint kExists = 3;
          if (!reply.isError() && reply.value() == kExists) {
            creating_ = false;
            qCDebug(hotKeyLog, "portal: %s is held by another running copy, not taken",
                    qUtf8Printable(shortcutId_));
            setStatus(
                {HotKeyStatus::State::Taken,
                 QKeySequence(qtKeys(modifiers_, virtualKey_)).toString(QKeySequence::PortableText),
                 kAnotherCopy});
            finishClosing();
            return;
          }
          // A bus that gives no names leaves the combination to whoever asks.
          claimed_ = !reply.isError();
          enterIntoKde();
        });
  }

  // Back ends of the portals without a registry of programs (Plasma 5.27's) read the
  // shortcuts of CreateSession themselves and keep them in KDE's registry under the session's
  // token: nothing is entered for them, but their record goes with the program all the same.
  void enterIntoKde() {
    const std::optional<QString> appId = registration_.takenId();
    const QString token = sessionToken(modifiers_, virtualKey_);
    kdeComponent_ = !appId ? token : appId->isEmpty() ? QStringLiteral("token_") + token : *appId;
    KdeGlobalShortcut shortcut{
        kdeComponent_, QGuiApplication::applicationDisplayName(), shortcutId_,
        kDescription,  qtKeys(modifiers_, virtualKey_),           holderOfAction};
    shortcut.enter = appId.has_value();
    registerKdeGlobalShortcut(bus_, shortcut, this, [this](bool taken) {
      kdeEntered_ = taken;
      askCreateSession();
    });
  }

  void askCreateSession() {
    if (closeWhenCreated_) {  // given back before anything was asked of the portal
      creating_ = false;
      finishClosing();
      return;
    }
    registration_.connectionUsed();
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("CreateSession"));
    const QString requestToken = nextRequestToken();
    call << QVariantMap{
        {QStringLiteral("handle_token"), requestToken},
        {QStringLiteral("session_handle_token"), sessionToken(modifiers_, virtualKey_)},
        {QStringLiteral("shortcuts"), QVariant::fromValue(wanted())}};
    qCDebug(hotKeyLog, "portal: CreateSession with shortcut %s, preferred trigger %s",
            qUtf8Printable(shortcutId_), qUtf8Printable(trigger_));
    ask(call, requestToken, SLOT(sessionCreated(uint, QVariantMap)));
  }

  void listShortcuts() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ListShortcuts"));
    const QString requestToken = nextRequestToken();
    call << QVariant::fromValue(QDBusObjectPath(sessionPath_))
         << QVariantMap{{QStringLiteral("handle_token"), requestToken}};
    ask(call, requestToken, SLOT(shortcutsListed(uint, QVariantMap)));
  }

  void bindShortcut() {
    bindAsked_ = true;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("BindShortcuts"));
    const QString requestToken = nextRequestToken();
    call << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariant::fromValue(wanted())
         << QString() << QVariantMap{{QStringLiteral("handle_token"), requestToken}};
    // The desktop may now ask its user, in a window of its own: it must not be covered.
    setAsking(true);
    ask(call, requestToken, SLOT(shortcutBound(uint, QVariantMap)));
  }

  // Sends a portal call whose answer comes as the Response signal of a request object.
  void ask(const QDBusMessage& call, const QString& requestToken, const char* answerSlot) {
    const QString predicted =
        QStringLiteral("%1/request/%2/%3").arg(kPortalPath, senderPart(bus_), requestToken);
    listenOn(predicted, answerSlot);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    const QString member = call.member();
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, predicted, answerSlot, member](QDBusPendingCallWatcher* finished) {
              finished->deleteLater();
              if (requestPath_ != predicted) {
                return;  // answered already, and the next call is under way
              }
              const QDBusPendingReply<QDBusObjectPath> reply = *finished;
              if (reply.isError()) {
                failed(member, reply.error());
              } else if (reply.value().path() != predicted) {
                listenOn(reply.value().path(), answerSlot);  // an old portal names requests itself
              }
            });
  }

  // A call the portal answered with an error refused what it was asked, and says why; only a
  // portal that is gone or gives no answer has stopped answering.
  void failed(const QString& member, const QDBusError& error) {
    qCDebug(hotKeyLog, "portal: %s failed: %s", qUtf8Printable(member),
            qUtf8Printable(error.message()));
    stopListening();
    setAsking(false);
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

  void listenOn(const QString& path, const char* answerSlot) {
    stopListening();
    requestPath_ = path;
    answerSlot_ = answerSlot;
    bus_.connect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                 answerSlot_);
  }

  void stopListening() {
    if (!requestPath_.isEmpty()) {
      bus_.disconnect(kPortalService, requestPath_, kRequestInterface, QStringLiteral("Response"),
                      this, answerSlot_);
      requestPath_.clear();
    }
  }

  void listen(bool on) {
    const auto subscribe = [&](const QString& signal, const char* slot) {
      if (on) {
        bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, signal, this, slot);
      } else {
        bus_.disconnect(kPortalService, kPortalPath, kShortcutsInterface, signal, this, slot);
      }
    };
    subscribe(QStringLiteral("Activated"),
              SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    subscribe(QStringLiteral("Deactivated"),
              SLOT(deactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    subscribe(QStringLiteral("ShortcutsChanged"), SLOT(shortcutsChanged(QDBusMessage)));
  }

  PortalRegistration& registration_;
  QDBusConnection bus_{QString()};
  core::MonotonicClock& clock_;
  unsigned modifiers_;
  unsigned virtualKey_;
  int requestSerial_;
  QString shortcutId_;
  QString trigger_;
  std::function<void()> statusChanged_;
  std::function<void()> askingChanged_;
  std::function<void()> closeWhenCreated_;
  QString requestPath_;
  const char* answerSlot_ = nullptr;
  QString sessionPath_;
  HotKeyStatus status_;
  QString kdeComponent_;
  bool kdeEntered_ = false;
  bool claimed_ = false;   // this copy holds the combination's bus name
  bool creating_ = false;  // asked the portal for the session, or about to, and no answer yet
  bool bindAsked_ = false;
  bool asking_ = false;
  bool gone_ = false;
  bool held_ = false;
  std::int64_t lastActivated_ = 0;
  std::function<void()> pressed_;
};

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
  // QtDBus finds a slot's parameter types by name; until something has registered the name
  // of QDBusObjectPath, subscribing to Activated fails without a word.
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
  QDBusMessage question = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  question << kShortcutsInterface << QStringLiteral("version");
  // Long enough for the bus to start the portal on first use; the program is not on screen
  // yet while this waits.
  constexpr int kPatienceMs = 3000;
  const QDBusMessage answer = bus.call(question, QDBus::Block, kPatienceMs);
  const bool offered = answer.type() == QDBusMessage::ReplyMessage;
  if (offered) {
    qCDebug(hotKeyLog, "portal: global shortcuts offered");
  } else {
    qCDebug(hotKeyLog, "portal: no global shortcuts: %s", qUtf8Printable(answer.errorMessage()));
  }
  return offered;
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
    session = std::make_unique<PortalSession>(*registration_, clock_, modifiers, virtualKey,
                                              kRequestsPerSession * nextSession_++);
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

#include "portal_hot_keys.moc"
