#include "qt_hotkey_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>
#include <utility>

#include "qt_hotkey_keys.h"

namespace hayamiru::qt {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

}  // namespace
}  // namespace hayamiru::qt

Q_DECLARE_METATYPE(hayamiru::qt::PortalShortcut)

namespace hayamiru::qt {

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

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

}  // namespace

// One portal session holding one shortcut.
class PortalSession final : public QObject {
  Q_OBJECT

 public:
  PortalSession(const QDBusConnection& bus, const QString& token, unsigned modifiers,
                unsigned virtualKey)
      : bus_(bus),
        token_(token),
        modifiers_(modifiers),
        virtualKey_(virtualKey),
        shortcutId_(shortcutId(modifiers, virtualKey)) {
    bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                 this, SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    createSession();
  }

  ~PortalSession() override {
    bus_.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                    this, SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    stopListening();
    if (!sessionPath_.isEmpty()) {
      bus_.send(QDBusMessage::createMethodCall(kPortalService, sessionPath_, kSessionInterface,
                                               QStringLiteral("Close")));
    }
  }

  bool holds(unsigned modifiers, unsigned virtualKey) const {
    return modifiers == modifiers_ && virtualKey == virtualKey_;
  }
  void setPressed(std::function<void()> pressed) { pressed_ = std::move(pressed); }

 private slots:
  void sessionCreated(uint response, const QVariantMap& results) {
    stopListening();
    if (response != 0) {
      return;
    }
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // Version 1 of the portal sends a string, some implementations an object path.
    sessionPath_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                        : handle.toString();
    if (sessionPath_.isEmpty()) {
      sessionPath_ =
          QStringLiteral("%1/session/%2/%3").arg(kPortalPath, senderPart(bus_), sessionToken());
    }
    bindShortcut();
  }

  void shortcutBound(uint response, const QVariantMap&) {
    stopListening();
    bound_ = response == 0;
  }

  void activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                 const QVariantMap&) {
    if (bound_ && session.path() == sessionPath_ && id == shortcutId_ && pressed_) {
      const std::function<void()> pressed = pressed_;
      pressed();
    }
  }

 private:
  QString sessionToken() const { return QStringLiteral("hayamiru_session_") + token_; }

  void createSession() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("CreateSession"));
    const QString requestToken = QStringLiteral("hayamiru_create_") + token_;
    call << QVariantMap{{QStringLiteral("handle_token"), requestToken},
                        {QStringLiteral("session_handle_token"), sessionToken()}};
    ask(call, requestToken, SLOT(sessionCreated(uint, QVariantMap)));
  }

  void bindShortcut() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("BindShortcuts"));
    const QString requestToken = QStringLiteral("hayamiru_bind_") + token_;
    const QList<PortalShortcut> shortcuts{
        {shortcutId_,
         {{QStringLiteral("description"), QStringLiteral("ストップウォッチのスタート/ストップ")},
          {QStringLiteral("preferred_trigger"), portalTrigger(modifiers_, virtualKey_)}}}};
    call << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), requestToken}};
    ask(call, requestToken, SLOT(shortcutBound(uint, QVariantMap)));
  }

  // Sends a portal call whose answer comes as the Response signal of a request object.
  void ask(const QDBusMessage& call, const QString& requestToken, const char* answerSlot) {
    const QString predicted =
        QStringLiteral("%1/request/%2/%3").arg(kPortalPath, senderPart(bus_), requestToken);
    listenOn(predicted, answerSlot);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, predicted, answerSlot](QDBusPendingCallWatcher* finished) {
              finished->deleteLater();
              if (requestPath_ != predicted) {
                return;  // answered already, and the next call is under way
              }
              const QDBusPendingReply<QDBusObjectPath> reply = *finished;
              if (reply.isError()) {
                stopListening();  // no portal, or no global shortcuts in it: never fires
              } else if (reply.value().path() != predicted) {
                listenOn(reply.value().path(), answerSlot);  // an old portal names requests itself
              }
            });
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

  QDBusConnection bus_;
  QString token_;
  unsigned modifiers_;
  unsigned virtualKey_;
  QString shortcutId_;
  QString requestPath_;
  const char* answerSlot_ = nullptr;
  QString sessionPath_;
  bool bound_ = false;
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

PortalHotKeys::PortalHotKeys(const QDBusConnection& bus) : bus_(bus) {
  // QtDBus finds a slot's parameter types by name; until something has registered the name
  // of QDBusObjectPath, subscribing to Activated fails without a word.
  qRegisterMetaType<QDBusObjectPath>();
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
  // A program outside a sandbox tells the portal who it is, so the desktop can show its name
  // and remember its shortcuts; portals older than this call answer with an error, which
  // changes nothing.
  const QString appId = QGuiApplication::desktopFileName();
  if (!appId.isEmpty()) {
    QDBusMessage registration = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    registration << appId << QVariantMap();
    bus_.send(registration);
  }
}

PortalHotKeys::~PortalHotKeys() = default;

bool PortalHotKeys::offeredOn(const QDBusConnection& bus) {
  QDBusMessage question = QDBusMessage::createMethodCall(
      kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  question << kShortcutsInterface << QStringLiteral("version");
  // Long enough for the bus to start the portal on first use; the program is not on screen
  // yet while this waits.
  constexpr int kPatienceMs = 3000;
  const QDBusMessage answer = bus.call(question, QDBus::Block, kPatienceMs);
  return answer.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<HotKeyGrab> PortalHotKeys::grab(unsigned modifiers, unsigned virtualKey,
                                                std::function<void()> pressed) {
  if (portalTrigger(modifiers, virtualKey).isEmpty()) {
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
    session =
        std::make_unique<PortalSession>(bus_, QString::number(nextToken_++), modifiers, virtualKey);
  }
  session->setPressed(std::move(pressed));
  return std::make_unique<Grab>(*this, std::move(session));
}

void PortalHotKeys::park(std::unique_ptr<PortalSession> session) {
  session->setPressed(nullptr);
  parked_.push_back(std::move(session));
  QTimer::singleShot(0, &context_, [this] { parked_.clear(); });
}

}  // namespace hayamiru::qt

#include "qt_hotkey_portal.moc"
