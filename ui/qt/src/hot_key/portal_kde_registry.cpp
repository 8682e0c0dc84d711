#include "portal_kde_registry.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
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

// KGlobalAccel's flags for setShortcutKeys. Without NoAutoloading (4) the keys the user chose
// earlier win over the ones given.
constexpr uint kSetPresent = 2;
constexpr uint kIsDefault = 8;

// The registry answers at once; start-up waits for it, so not for long.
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

QDBusMessage ask(const QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call.setArguments(arguments);
  const QDBusMessage answer = bus.call(call, QDBus::Block, kPatienceMs);
  if (answer.type() != QDBusMessage::ReplyMessage) {
    qCDebug(hotKeyLog, "kglobalaccel: %s failed: %s", qUtf8Printable(method),
            qUtf8Printable(answer.errorMessage()));
  }
  return answer;
}

// The program keeps one global shortcut. KDE's portal back end takes up every action of the
// component at each new session, so the actions of the keys the program held before go, and
// their keys with them.
void removeOtherActions(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut) {
  QDBusMessage question =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("getComponent"));
  question << shortcut.component;
  const QDBusMessage component = bus.call(question, QDBus::Block, kPatienceMs);
  if (component.type() != QDBusMessage::ReplyMessage) {
    return;  // none yet: the program's first shortcut
  }
  const QDBusMessage names = bus.call(
      QDBusMessage::createMethodCall(
          kService, component.arguments().value(0).value<QDBusObjectPath>().path(),
          QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("shortcutNames")),
      QDBus::Block, kPatienceMs);
  for (const QString& name : names.arguments().value(0).toStringList()) {
    if (name != shortcut.action) {
      qCDebug(hotKeyLog, "kglobalaccel: removing %s of %s", qUtf8Printable(name),
              qUtf8Printable(shortcut.component));
      ask(bus, QStringLiteral("unRegister"),
          {QStringList{shortcut.component, name, QString(), QString()}});
    }
  }
}

}  // namespace

bool registerKdeGlobalShortcut(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut) {
  // Only asked whether it runs: the bus must not start KDE's service on another desktop.
  const QDBusConnectionInterface* names = bus.interface();
  if (names == nullptr || !names->isServiceRegistered(kService).value()) {
    qCDebug(hotKeyLog, "kglobalaccel: not on the session bus, nothing registered");
    return false;
  }
  qDBusRegisterMetaType<kde::KeySequence>();
  qDBusRegisterMetaType<QList<kde::KeySequence>>();
  removeOtherActions(bus, shortcut);

  // Component and action, each by its unique name and then the name System Settings shows.
  const QStringList actionId{shortcut.component, shortcut.action, shortcut.componentDisplayName,
                             shortcut.description};
  const QVariant keys = QVariant::fromValue(QList<kde::KeySequence>{sequenceOf(shortcut.keys)});
  if (ask(bus, QStringLiteral("doRegister"), {actionId}).type() != QDBusMessage::ReplyMessage ||
      ask(bus, QStringLiteral("setShortcutKeys"), {actionId, keys, kIsDefault}).type() !=
          QDBusMessage::ReplyMessage) {
    return false;
  }
  const QDBusMessage present =
      ask(bus, QStringLiteral("setShortcutKeys"), {actionId, keys, kSetPresent});
  if (present.type() != QDBusMessage::ReplyMessage) {
    return false;
  }
  QList<kde::KeySequence> held;
  const QVariant answer = present.arguments().value(0);
  if (answer.canConvert<QDBusArgument>()) {
    answer.value<QDBusArgument>() >> held;
  }
  qCDebug(hotKeyLog, "kglobalaccel: %s of %s registered, keys \"%s\" (given %s)",
          qUtf8Printable(shortcut.action), qUtf8Printable(shortcut.component),
          qUtf8Printable(describe(held)),
          qUtf8Printable(QKeySequence(shortcut.keys).toString(QKeySequence::PortableText)));
  return true;
}

}  // namespace hayamiru::qt
