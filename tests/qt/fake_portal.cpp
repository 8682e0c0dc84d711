// A stand-in for the desktop portal's global shortcuts, for tests on a private session bus.
// It owns org.freedesktop.portal.Desktop and answers as xdg-desktop-portal does: a call
// returns a request object at once, and the answer follows as that object's Response signal.
// Like a desktop it remembers the shortcuts it has bound, across sessions and programs, and
// lists them (ListShortcuts) with the keys it fires them on.
// The test drives it through org.hayamiru.test.FakePortal on /hayamiru/test:
//   Activate(s id)     the user presses the shortcut `id`: Activated for every session bound
//                      to it, then Deactivated when the keys are let go
//   Hold(s id)         Activated alone, as a desktop sends it when the keys go down and
//                      repeats it while they stay down
//   Release(s id)      the keys are let go: Deactivated
//   SetReleases(b)     whether it sends Deactivated at all (not every desktop does)
//   SetAnswer(u)       the response code of the next binds (0 allowed, 1 declined by the user)
//   SetBindsAnyway(b)  whether it binds, and lists the shortcuts in its answer, whatever the
//                      code says (GNOME 48 binds what the user added, then answers any code)
//   RefuseRegistration(s)  Register fails with this message, as for a program whose desktop
//                      entry the portal cannot find ("" takes it again)
//   KnowEveryone(b)    whether the portal knows every program already, as one the desktop
//                      started from its menu: Register answers "already associated"
//   RequireAppId(b)    whether CreateSession is refused, as xdg-desktop-portal 1.21 and later
//                      refuse it, to a connection that has no registered id
//   SetBindDelay(u)    milliseconds before a binding is answered (the desktop asks its user)
//   SetCreateDelay(u)  milliseconds before a new session is answered
//   SetTrigger(s)      the keys the desktop assigns to the next binds ("" the preferred ones,
//                      "-" none at all)
//   ChangeTrigger(s)   the user changes the keys of every bound shortcut in the desktop's
//                      settings: ShortcutsChanged for every session
//   Log() -> as        what it was asked, one line per call
// Like the real portal it takes a program's Register only before the connection's other calls
// to a portal (any portal interface counts), and answers it a moment later; a Register
// answered after another call from the same connection fails, and the log says "too late".
// With --kglobalaccel MS it also stands in for KDE's registry of global shortcuts
// (org.kde.kglobalaccel), answering each of its calls MS milliseconds late, as a stuck
// registry does, and logging them ("kglobalaccel doRegister component action", ...).
// Prints "ready" once it owns its names.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/portal/desktop");

QString senderPart(const QString& sender) {
  QString part = sender;
  if (part.startsWith(u':')) {
    part.remove(0, 1);
  }
  return part.replace(u'.', u'_');
}

QVariantMap toMap(const QVariant& value) {
  if (value.canConvert<QDBusArgument>()) {
    QVariantMap map;
    value.value<QDBusArgument>() >> map;
    return map;
  }
  return value.toMap();
}

struct Shortcut {
  QString id;
  QVariantMap properties;
};

}  // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

class FakePortal final : public QDBusVirtualObject {
 public:
  explicit FakePortal(const QDBusConnection& bus) : bus_(bus) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    const QString interface = message.interface();
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (interface.startsWith(QStringLiteral("org.freedesktop.portal."))) {
      callers_.insert(message.service());
    }
    if (interface == QStringLiteral("org.freedesktop.portal.GlobalShortcuts")) {
      if (member == QStringLiteral("CreateSession")) {
        if (requireAppId_ && !registered_.contains(message.service()) && !knowEveryone_) {
          log_ << QStringLiteral("CreateSession refused: no app id");
          bus_.send(
              message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotAllowed"),
                                       QStringLiteral("An app id is required")));
          return true;
        }
        createSession(message, toMap(arguments.value(0)));
        return true;
      }
      if (member == QStringLiteral("BindShortcuts")) {
        bindShortcuts(message, arguments);
        return true;
      }
      if (member == QStringLiteral("ListShortcuts")) {
        listShortcuts(message, arguments);
        return true;
      }
    } else if (interface == QStringLiteral("org.freedesktop.portal.Session") &&
               member == QStringLiteral("Close")) {
      log_ << QStringLiteral("Close ") + message.path();
      sessions_.erase(message.path());
      bus_.send(message.createReply());
      return true;
    } else if (interface == QStringLiteral("org.freedesktop.host.portal.Registry") &&
               member == QStringLiteral("Register")) {
      log_ << QStringLiteral("Register ") + arguments.value(0).toString();
      QTimer::singleShot(100, [this, message] { answerRegistration(message); });
      return true;
    } else if (interface == QStringLiteral("org.freedesktop.DBus.Properties") &&
               member == QStringLiteral("Get") &&
               arguments.value(0).toString() ==
                   QStringLiteral("org.freedesktop.portal.GlobalShortcuts") &&
               arguments.value(1).toString() == QStringLiteral("version")) {
      bus_.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
      return true;
    } else if (interface == QStringLiteral("org.hayamiru.test.FakePortal")) {
      if (member == QStringLiteral("Activate") || member == QStringLiteral("Hold")) {
        activate(arguments.value(0).toString(), member == QStringLiteral("Activate"));
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("Release")) {
        release(arguments.value(0).toString());
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("SetReleases")) {
        releases_ = arguments.value(0).toBool();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("SetAnswer")) {
        answer_ = arguments.value(0).toUInt();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("SetBindsAnyway")) {
        bindsAnyway_ = arguments.value(0).toBool();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("RefuseRegistration")) {
        registrationRefusal_ = arguments.value(0).toString();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("KnowEveryone")) {
        knowEveryone_ = arguments.value(0).toBool();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("RequireAppId")) {
        requireAppId_ = arguments.value(0).toBool();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("SetBindDelay")) {
        bindDelayMs_ = int(arguments.value(0).toUInt());
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("SetCreateDelay")) {
        createDelayMs_ = int(arguments.value(0).toUInt());
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("SetTrigger")) {
        assignedTrigger_ = arguments.value(0).toString();
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("ChangeTrigger")) {
        changeTrigger(arguments.value(0).toString());
        bus_.send(message.createReply());
      } else if (member == QStringLiteral("Log")) {
        bus_.send(message.createReply(QVariant(log_)));
      }
      return true;
    }
    bus_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                       QStringLiteral("not in the stand-in portal")));
    return true;
  }

  void note(const QString& line) { log_ << line; }

 private:
  void answerRegistration(const QDBusMessage& message) {
    QString refusal = registrationRefusal_;
    if (callers_.contains(message.service()) || knowEveryone_) {
      if (!knowEveryone_) {
        log_ << QStringLiteral("Register too late");
      }
      refusal = QStringLiteral("Connection already associated with an application ID");
    } else if (refusal.isEmpty()) {
      registered_.insert(message.service());
    }
    bus_.send(refusal.isEmpty() ? message.createReply()
                                : message.createErrorReply(
                                      QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                      QStringLiteral("Could not register app ID: ") + refusal));
  }

  QString requestPath(const QDBusMessage& message, const QVariantMap& options) const {
    return QStringLiteral("%1/request/%2/%3")
        .arg(kRoot, senderPart(message.service()),
             options.value(QStringLiteral("handle_token")).toString());
  }

  // The answer comes after the reply, as from a portal that asks the user first.
  void respond(const QString& request, uint code, const QVariantMap& results, int delayMs = 20) {
    QTimer::singleShot(delayMs, [this, request, code, results] {
      QDBusMessage signal = QDBusMessage::createSignal(
          request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
      signal << code << results;
      bus_.send(signal);
    });
  }

  void createSession(const QDBusMessage& message, const QVariantMap& options) {
    const QString request = requestPath(message, options);
    const QString session =
        QStringLiteral("%1/session/%2/%3")
            .arg(kRoot, senderPart(message.service()),
                 options.value(QStringLiteral("session_handle_token")).toString());
    // Some desktops take the shortcuts from here; this one only notes what it was given.
    QString given;
    for (const Shortcut& shortcut :
         qdbus_cast<QList<Shortcut>>(options.value(QStringLiteral("shortcuts")))) {
      given += QStringLiteral(" %1 %2").arg(
          shortcut.id, shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
    }
    log_ << QStringLiteral("CreateSession ") + session + given;
    sessions_[session];
    bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    respond(request, 0, {{QStringLiteral("session_handle"), session}}, createDelayMs_);
  }

  void bindShortcuts(const QDBusMessage& message, const QList<QVariant>& arguments) {
    const QString session = arguments.value(0).value<QDBusObjectPath>().path();
    const QDBusArgument shortcuts = arguments.value(1).value<QDBusArgument>();
    const QVariantMap options = toMap(arguments.value(3));
    QStringList ids;
    shortcuts.beginArray();
    while (!shortcuts.atEnd()) {
      QString id;
      QVariantMap properties;
      shortcuts.beginStructure();
      shortcuts >> id >> properties;
      shortcuts.endStructure();
      const QString preferred = properties.value(QStringLiteral("preferred_trigger")).toString();
      log_ << QStringLiteral("BindShortcuts %1 %2 %3 %4")
                  .arg(session, id, preferred,
                       properties.value(QStringLiteral("description")).toString());
      ids << id;
      if (binds()) {
        // What a desktop describes: its own spelling of the keys, not the one asked for.
        triggers_[id] = assignedTrigger_.isEmpty()                ? describe(preferred)
                        : assignedTrigger_ == QStringLiteral("-") ? QString()
                                                                  : assignedTrigger_;
      }
    }
    shortcuts.endArray();
    const QString request = requestPath(message, options);
    bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    if (binds()) {
      sessions_[session] = ids;
      respond(request, answer_, {{QStringLiteral("shortcuts"), shortcutsArgument(ids)}},
              bindDelayMs_);
    } else {
      respond(request, answer_, {}, bindDelayMs_);
    }
  }

  void listShortcuts(const QDBusMessage& message, const QList<QVariant>& arguments) {
    const QString session = arguments.value(0).value<QDBusObjectPath>().path();
    const QVariantMap options = toMap(arguments.value(1));
    log_ << QStringLiteral("ListShortcuts ") + session;
    const QString request = requestPath(message, options);
    bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    // The desktop's memory: every shortcut it has bound, for any session.
    QStringList known;
    for (auto it = triggers_.begin(); it != triggers_.end(); ++it) {
      known << it.key();
    }
    sessions_[session] = known;
    respond(request, 0, {{QStringLiteral("shortcuts"), shortcutsArgument(known)}});
  }

  void changeTrigger(const QString& trigger) {
    for (auto it = triggers_.begin(); it != triggers_.end(); ++it) {
      it.value() = trigger;
    }
    for (const auto& [session, ids] : sessions_) {
      QDBusMessage signal = QDBusMessage::createSignal(
          kRoot, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
          QStringLiteral("ShortcutsChanged"));
      signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutsArgument(ids);
      bus_.send(signal);
    }
  }

  // "ALT+F5" as a desktop shows it: "Alt+F5".
  static QString describe(const QString& trigger) {
    QStringList keys = trigger.split(u'+');
    for (QString& key : keys) {
      key = key.left(1).toUpper() + key.mid(1).toLower();
    }
    return keys.join(u'+');
  }

  // a(sa{sv}) with each shortcut's trigger_description.
  QVariant shortcutsArgument(const QStringList& ids) const {
    QList<Shortcut> shortcuts;
    for (const QString& id : ids) {
      shortcuts.append({id,
                        {{QStringLiteral("description"), QStringLiteral("shortcut")},
                         {QStringLiteral("trigger_description"), triggers_.value(id)}}});
    }
    return QVariant::fromValue(shortcuts);
  }

  void activate(const QString& id, bool andRelease) {
    send(QStringLiteral("Activated"), id);
    if (andRelease) {
      release(id);
    }
  }

  void release(const QString& id) {
    if (releases_) {
      send(QStringLiteral("Deactivated"), id);
    }
  }

  // Activated or Deactivated of `id` to every session bound to it.
  void send(const QString& member, const QString& id) {
    for (const auto& [session, ids] : sessions_) {
      if (ids.contains(id)) {
        QDBusMessage signal = QDBusMessage::createSignal(
            kRoot, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), member);
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id
               << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        bus_.send(signal);
      }
    }
  }

  QDBusConnection bus_;
  QStringList log_;
  bool binds() const { return answer_ == 0 || bindsAnyway_; }

  uint answer_ = 0;
  bool bindsAnyway_ = false;
  QString registrationRefusal_;
  bool knowEveryone_ = false;
  bool requireAppId_ = false;
  int bindDelayMs_ = 20;
  int createDelayMs_ = 20;
  QSet<QString> callers_;     // the connections that have called a portal already
  QSet<QString> registered_;  // the connections whose Register was taken
  bool releases_ = true;
  QString assignedTrigger_;
  std::map<QString, QStringList> sessions_;  // session to the shortcuts it holds
  QMap<QString, QString> triggers_;          // every shortcut bound, to its keys
};

// KDE's registry of global shortcuts, as far as the program uses it, answering late.
class FakeKGlobalAccel final : public QDBusVirtualObject {
 public:
  FakeKGlobalAccel(const QDBusConnection& bus, int delayMs, FakePortal& portal)
      : bus_(bus), delayMs_(delayMs), portal_(portal) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    QDBusMessage reply = message.createReply();
    if (member == QStringLiteral("doRegister") || member == QStringLiteral("setShortcutKeys") ||
        member == QStringLiteral("unRegister")) {
      const QStringList id = arguments.value(0).toStringList();
      portal_.note(QStringLiteral("kglobalaccel %1 %2 %3").arg(member, id.value(0), id.value(1)));
      if (member == QStringLiteral("doRegister")) {
        actions_[id.value(0)].insert(id.value(1));
      } else if (member == QStringLiteral("unRegister")) {
        actions_[id.value(0)].remove(id.value(1));
      } else {
        reply = message.createReply(arguments.value(1));
      }
    } else if (member == QStringLiteral("getComponent")) {
      const QString component = arguments.value(0).toString();
      reply = actions_.contains(component)
                  ? message.createReply(QVariant::fromValue(QDBusObjectPath(pathOf(component))))
                  : message.createErrorReply(QStringLiteral("org.kde.kglobalaccel.NoSuchComponent"),
                                             component);
    } else if (member == QStringLiteral("allComponents")) {
      QList<QDBusObjectPath> paths;
      for (const QString& component : actions_.keys()) {
        paths << QDBusObjectPath(pathOf(component));
      }
      reply = message.createReply(QVariant::fromValue(paths));
    } else if (member == QStringLiteral("Get")) {  // a component's uniqueName
      reply = message.createReply(QVariant::fromValue(QDBusVariant(componentAt(message.path()))));
    } else if (member == QStringLiteral("shortcutNames")) {
      reply =
          message.createReply(QStringList(actions_.value(componentAt(message.path())).values()));
    } else {
      reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                       member);
    }
    message.setDelayedReply(true);
    QTimer::singleShot(delayMs_, [this, reply] { bus_.send(reply); });
    return true;
  }

 private:
  // As KGlobalAccel names a component's object: its unique name, other characters than
  // letters and digits as '_'.
  static QString pathOf(const QString& component) {
    QString name = component;
    for (QChar& c : name) {
      if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) {
        c = u'_';
      }
    }
    return QStringLiteral("/component/") + name;
  }
  QString componentAt(const QString& path) const {
    for (const QString& component : actions_.keys()) {
      if (pathOf(component) == path) {
        return component;
      }
    }
    return {};
  }

  QDBusConnection bus_;
  int delayMs_;
  FakePortal& portal_;
  QMap<QString, QSet<QString>> actions_;
};

}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  qDBusRegisterMetaType<Shortcut>();
  qDBusRegisterMetaType<QList<Shortcut>>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakePortal portal(bus);
  if (!bus.registerVirtualObject(kRoot, &portal, QDBusConnection::SubPath) ||
      !bus.registerVirtualObject(QStringLiteral("/hayamiru/test"), &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "cannot serve on the session bus: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  const QStringList arguments = QCoreApplication::arguments();
  std::unique_ptr<FakeKGlobalAccel> registry;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--kglobalaccel")); at > 0) {
    registry = std::make_unique<FakeKGlobalAccel>(bus, arguments.value(at + 1).toInt(), portal);
    if (!bus.registerVirtualObject(QStringLiteral("/kglobalaccel"), registry.get()) ||
        !bus.registerVirtualObject(QStringLiteral("/component"), registry.get(),
                                   QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.kde.kglobalaccel"))) {
      std::fprintf(stderr, "cannot serve KGlobalAccel: %s\n",
                   qPrintable(bus.lastError().message()));
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
