#include "qt_kde_global_accel.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QKeySequence>
#include <QList>
#include <QStringList>

#include "qt_hotkey_log.h"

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
      QDBusMessage component = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                              QStringLiteral("getComponent"));
      component << shortcut_.component;
      then(component, [this](const QDBusMessage& found) {
        if (found.type() != QDBusMessage::ReplyMessage) {
          enter();  // none yet: the program's first shortcut
          return;
        }
        listActions(found.arguments().value(0).value<QDBusObjectPath>().path());
      });
    });
  }

 private:
  // Asks `question`; `next` runs with the answer, an error or a timeout's included.
  void then(const QDBusMessage& question, std::function<void(const QDBusMessage&)> next) {
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(question, kPatienceMs), this);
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
  // component at each new session, so the actions of the keys the program held before go, and
  // their keys with them.
  void listActions(const QString& componentPath) {
    then(QDBusMessage::createMethodCall(kService, componentPath,
                                        QStringLiteral("org.kde.kglobalaccel.Component"),
                                        QStringLiteral("shortcutNames")),
         [this](const QDBusMessage& names) {
           QStringList others = names.arguments().value(0).toStringList();
           others.removeAll(shortcut_.action);
           removeActions(others);
         });
  }

  void removeActions(QStringList names) {
    if (names.isEmpty()) {
      enter();
      return;
    }
    const QString name = names.takeFirst();
    qCDebug(hotKeyLog, "kglobalaccel: removing %s of %s", qUtf8Printable(name),
            qUtf8Printable(shortcut_.component));
    then(call(QStringLiteral("unRegister"),
              {QStringList{shortcut_.component, name, QString(), QString()}}),
         [this, names](const QDBusMessage&) { removeActions(names); });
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

  static QDBusMessage call(const QString& method, const QVariantList& arguments) {
    QDBusMessage question = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    question.setArguments(arguments);
    return question;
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
};

}  // namespace

void registerKdeGlobalShortcut(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut,
                               QObject* context, std::function<void(bool taken)> done) {
  qDBusRegisterMetaType<kde::KeySequence>();
  qDBusRegisterMetaType<QList<kde::KeySequence>>();
  (new KdeRegistration(bus, shortcut, context, std::move(done)))->start();
}

}  // namespace hayamiru::qt
