#include "portal_kde_registry.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QKeySequence>
#include <QList>
#include <QStringList>

#include "hot_key_log.h"

namespace hayamiru::qt::kde {

// A key sequence as KGlobalAccel passes it, (ai): four combinations in Qt's key codes, the
// unused ones 0.
struct KeySequence {
  QList<int> combinations;
};

}  // namespace hayamiru::qt::kde

Q_DECLARE_METATYPE(hayamiru::qt::kde::KeySequence)

namespace hayamiru::qt {

namespace kde {

QDBusArgument& operator<<(QDBusArgument& argument, const KeySequence& sequence) {
  argument.beginStructure();
  argument << sequence.combinations;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, KeySequence& sequence) {
  argument.beginStructure();
  argument >> sequence.combinations;
  argument.endStructure();
  return argument;
}

}  // namespace kde

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");

// KGlobalAccel's flags for setShortcutKeys. Without NoAutoloading (4) the keys the user chose
// earlier win over the ones given.
constexpr uint kSetPresent = 2;
constexpr uint kIsDefault = 8;

// The registry answers at once where it works; a stuck one is given up on after this.
constexpr int kPatienceMs = 1000;

kde::KeySequence sequenceOf(QKeyCombination keys) {
  return {{keys.toCombined(), 0, 0, 0}};
}

QString describe(const QList<kde::KeySequence>& sequences) {
  QStringList described;
  for (const kde::KeySequence& sequence : sequences) {
    const QList<int>& c = sequence.combinations;
    described << QKeySequence(c.value(0), c.value(1), c.value(2), c.value(3))
                     .toString(QKeySequence::PortableText);
  }
  return described.join(QStringLiteral(", "));
}

QDBusMessage call(const QString& method, const QVariantList& arguments) {
  QDBusMessage question = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  question.setArguments(arguments);
  return question;
}

// The questions of one registration, one after the other, each asked when the answer to the
// one before has come; the window goes on drawing and counting meanwhile.
class KdeRegistration final : public QObject {
 public:
  KdeRegistration(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut, QObject* context,
                  std::function<void(bool)> done)
      : QObject(context),
        bus_(bus),
        shortcut_(shortcut),
        actionId_{shortcut.component, shortcut.action, shortcut.componentDisplayName,
                  shortcut.description},
        keys_(QVariant::fromValue(QList<kde::KeySequence>{sequenceOf(shortcut.keys)})),
        done_(std::move(done)) {}

  void start() {
    // Only asked whether it runs: the bus must not start KDE's service on another desktop.
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << kService;
    then(question, [this](const QDBusMessage& answer) {
      if (!answer.arguments().value(0).toBool()) {
        qCDebug(hotKeyLog, "kglobalaccel: not on the session bus, nothing registered");
        finish(false);
        return;
      }
      then(call(QStringLiteral("allComponents"), {}), [this](const QDBusMessage& all) {
        QStringList paths;
        for (const QDBusObjectPath& path :
             qdbus_cast<QList<QDBusObjectPath>>(all.arguments().value(0))) {
          if (ofTheProgram(path.path().section(u'/', -1))) {
            paths << path.path();
          }
        }
        listActions(paths);
      });
    });
  }

 private:
  // A question to the bus itself goes on the program's shared connection, after whatever the
  // program gave back there: a name let go of is no longer held.
  void then(const QDBusMessage& question, std::function<void(const QDBusMessage&)> next) {
    const QDBusConnection bus = question.service() == QStringLiteral("org.freedesktop.DBus")
                                    ? QDBusConnection::sessionBus()
                                    : bus_;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question, kPatienceMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [next = std::move(next), method = question.member()](QDBusPendingCallWatcher* w) {
              w->deleteLater();
              const QDBusMessage answer = w->reply();
              if (answer.type() != QDBusMessage::ReplyMessage) {
                qCDebug(hotKeyLog, "kglobalaccel: %s failed: %s", qUtf8Printable(method),
                        qUtf8Printable(answer.errorMessage()));
              }
              next(answer);
            });
  }

  // The program keeps one global shortcut. KDE's portal back end takes up every action of the
  // component at each new session, so the actions of the keys the program held before go,
  // and their keys with them; so do the records a portal without a registry of programs
  // made for the program's sessions (named after them), where no running copy holds them.
  static bool ofTheProgram(const QString& pathName) {
    return pathName.startsWith(QStringLiteral("hayamiru_")) ||
           pathName.startsWith(QStringLiteral("token_hayamiru_")) ||
           pathName == QStringLiteral("io_github_hayamiru_Hayamiru");
  }

  // The actions of the components at `paths`, each as its component's unique name and its own.
  void listActions(QStringList paths) {
    if (paths.isEmpty()) {
      removeActions(found_);
      return;
    }
    const QString path = paths.takeFirst();
    QDBusMessage name = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    name << kComponentInterface << QStringLiteral("uniqueName");
    then(name, [this, path, paths](const QDBusMessage& named) {
      const QString component =
          named.arguments().value(0).value<QDBusVariant>().variant().toString();
      then(QDBusMessage::createMethodCall(kService, path, kComponentInterface,
                                          QStringLiteral("shortcutNames")),
           [this, component, paths](const QDBusMessage& names) {
             for (const QString& action : names.arguments().value(0).toStringList()) {
               if (!component.isEmpty() &&
                   !(component == shortcut_.component && action == shortcut_.action)) {
                 found_ << QStringList{component, action};
               }
             }
             listActions(paths);
           });
    });
  }

  void removeActions(QList<QStringList> actions) {
    if (actions.isEmpty()) {
      if (shortcut_.enter) {
        enter();
      } else {
        finish(true);
      }
      return;
    }
    const QStringList action = actions.takeFirst();
    const QString holder = shortcut_.holderName ? shortcut_.holderName(action[1]) : QString();
    if (holder.isEmpty()) {
      removeAction(action, actions);
      return;
    }
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << holder;
    then(question, [this, action, actions](const QDBusMessage& held) {
      if (held.arguments().value(0).toBool()) {
        qCDebug(hotKeyLog, "kglobalaccel: %s of %s is held by a running copy, kept",
                qUtf8Printable(action[1]), qUtf8Printable(action[0]));
        removeActions(actions);
      } else {
        removeAction(action, actions);
      }
    });
  }

  void removeAction(const QStringList& action, const QList<QStringList>& rest) {
    qCDebug(hotKeyLog, "kglobalaccel: removing %s of %s", qUtf8Printable(action[1]),
            qUtf8Printable(action[0]));
    then(call(QStringLiteral("unRegister"),
              {QStringList{action[0], action[1], QString(), QString()}}),
         [this, rest](const QDBusMessage&) { removeActions(rest); });
  }

  // Component and action, each by its unique name and then the name System Settings shows;
  // the keys as the action's default, then as its keys unless the user chose others.
  void enter() {
    then(call(QStringLiteral("doRegister"), {actionId_}), [this](const QDBusMessage& registered) {
      if (registered.type() != QDBusMessage::ReplyMessage) {
        finish(false);
        return;
      }
      then(call(QStringLiteral("setShortcutKeys"), {actionId_, keys_, kIsDefault}),
           [this](const QDBusMessage& asDefault) {
             if (asDefault.type() != QDBusMessage::ReplyMessage) {
               finish(false);
               return;
             }
             then(call(QStringLiteral("setShortcutKeys"), {actionId_, keys_, kSetPresent}),
                  [this](const QDBusMessage& present) { presentAnswered(present); });
           });
    });
  }

  void presentAnswered(const QDBusMessage& present) {
    if (present.type() != QDBusMessage::ReplyMessage) {
      finish(false);
      return;
    }
    QList<kde::KeySequence> held;
    const QVariant answer = present.arguments().value(0);
    if (answer.canConvert<QDBusArgument>()) {
      answer.value<QDBusArgument>() >> held;
    }
    qCDebug(hotKeyLog, "kglobalaccel: %s of %s registered, keys \"%s\" (given %s)",
            qUtf8Printable(shortcut_.action), qUtf8Printable(shortcut_.component),
            qUtf8Printable(describe(held)),
            qUtf8Printable(QKeySequence(shortcut_.keys).toString(QKeySequence::PortableText)));
    finish(true);
  }

  void finish(bool taken) {
    const std::function<void(bool)> done = std::move(done_);
    deleteLater();
    if (done) {
      done(taken);
    }
  }

  QDBusConnection bus_;
  KdeGlobalShortcut shortcut_;
  QStringList actionId_;
  QVariant keys_;
  std::function<void(bool)> done_;
  QList<QStringList> found_;  // component and action of each action to look at
};

}  // namespace

void registerKdeGlobalShortcut(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut,
                               QObject* context, std::function<void(bool taken)> done) {
  qDBusRegisterMetaType<kde::KeySequence>();
  qDBusRegisterMetaType<QList<kde::KeySequence>>();
  (new KdeRegistration(bus, shortcut, context, std::move(done)))->start();
}

void unregisterKdeGlobalShortcut(const QDBusConnection& bus, const QString& component,
                                 const QString& action) {
  qCDebug(hotKeyLog, "kglobalaccel: removing %s of %s", qUtf8Printable(action),
          qUtf8Printable(component));
  constexpr int kAtTheEndMs = 500;
  const QDBusMessage answer = bus.call(
      call(QStringLiteral("unRegister"), {QStringList{component, action, QString(), QString()}}),
      QDBus::Block, kAtTheEndMs);
  if (answer.type() != QDBusMessage::ReplyMessage) {
    qCDebug(hotKeyLog, "kglobalaccel: unRegister failed: %s",
            qUtf8Printable(answer.errorMessage()));
  }
}

}  // namespace hayamiru::qt
