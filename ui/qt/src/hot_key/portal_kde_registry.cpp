#include "portal_kde_registry.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QKeySequence>
#include <QStringList>

#include "bus_proxy.h"
#include "hot_key_log.h"
#include "kglobalaccel_component_proxy.h"
#include "kglobalaccel_proxy.h"
#include "properties_proxy.h"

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
        keys_{sequenceOf(shortcut.keys)},
        done_(std::move(done)),
        registry_(kService, kPath, bus_),
        // A question to the bus itself goes on the program's shared connection, after whatever
        // the program gave back there: a name let go of is no longer held.
        busItself_(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QDBusConnection::sessionBus()) {
    registry_.setTimeout(kPatienceMs);
    busItself_.setTimeout(kPatienceMs);
  }

  void start() {
    // Only asked whether it runs: the bus must not start KDE's service on another desktop.
    then("NameHasOwner", busItself_.NameHasOwner(kService), [this](const Answer& answer) {
      const QDBusPendingReply<bool> runs = answer;
      if (runs.isError() || !runs.value()) {
        qCDebug(hotKeyLog, "kglobalaccel: not on the session bus, nothing registered");
        finish(false);
        return;
      }
      then("allComponents", registry_.allComponents(), [this](const Answer& all) {
        const QDBusPendingReply<QList<QDBusObjectPath>> components = all;
        QStringList paths;
        for (const QDBusObjectPath& path :
             components.isError() ? QList<QDBusObjectPath>() : components.value()) {
          if (ofTheProgram(path.path().section(u'/', -1))) {
            paths << path.path();
          }
        }
        listActions(paths);
      });
    });
  }

 private:
  using Answer = QDBusPendingCallWatcher;

  void then(const char* method, const QDBusPendingCall& question,
            std::function<void(const Answer&)> next) {
    auto* watcher = new QDBusPendingCallWatcher(question, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [next = std::move(next), method](QDBusPendingCallWatcher* w) {
              w->deleteLater();
              if (w->isError()) {
                qCDebug(hotKeyLog, "kglobalaccel: %s failed: %s", method,
                        qUtf8Printable(w->error().message()));
              }
              next(*w);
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
    PropertiesProxy properties(kService, path, bus_);
    properties.setTimeout(kPatienceMs);
    const QDBusPendingCall name = properties.Get(kComponentInterface, QStringLiteral("uniqueName"));
    then("Get", name, [this, path, paths](const Answer& named) {
      const QDBusPendingReply<QDBusVariant> uniqueName = named;
      const QString component =
          uniqueName.isError() ? QString() : uniqueName.value().variant().toString();
      KGlobalAccelComponentProxy record(kService, path, bus_);
      record.setTimeout(kPatienceMs);
      const QDBusPendingCall names = record.shortcutNames();
      then("shortcutNames", names, [this, component, paths](const Answer& answer) {
        const QDBusPendingReply<QStringList> actions = answer;
        for (const QString& action : actions.isError() ? QStringList() : actions.value()) {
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
    then("NameHasOwner", busItself_.NameHasOwner(holder),
         [this, action, actions](const Answer& answer) {
           const QDBusPendingReply<bool> held = answer;
           if (!held.isError() && held.value()) {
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
    then("unRegister", registry_.unRegister({action[0], action[1], QString(), QString()}),
         [this, rest](const Answer&) { removeActions(rest); });
  }

  // Component and action, each by its unique name and then the name System Settings shows;
  // the keys as the action's default, then as its keys unless the user chose others.
  void enter() {
    then("doRegister", registry_.doRegister(actionId_), [this](const Answer& registered) {
      if (registered.isError()) {
        finish(false);
        return;
      }
      then("setShortcutKeys", registry_.setShortcutKeys(actionId_, keys_, kIsDefault),
           [this](const Answer& asDefault) {
             if (asDefault.isError()) {
               finish(false);
               return;
             }
             then("setShortcutKeys", registry_.setShortcutKeys(actionId_, keys_, kSetPresent),
                  [this](const Answer& present) { presentAnswered(present); });
           });
    });
  }

  void presentAnswered(const Answer& present) {
    const QDBusPendingReply<QList<kde::KeySequence>> keys = present;
    if (keys.isError()) {
      finish(false);
      return;
    }
    const QList<kde::KeySequence> held = keys.value();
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
  QList<kde::KeySequence> keys_;
  std::function<void(bool)> done_;
  KGlobalAccelProxy registry_;
  BusProxy busItself_;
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
  KGlobalAccelProxy registry(kService, kPath, bus);
  registry.setTimeout(kAtTheEndMs);
  QDBusPendingReply<> answer = registry.unRegister({component, action, QString(), QString()});
  answer.waitForFinished();
  if (answer.isError()) {
    qCDebug(hotKeyLog, "kglobalaccel: unRegister failed: %s",
            qUtf8Printable(answer.error().message()));
  }
}

}  // namespace hayamiru::qt
