#include "portal_shortcuts.h"

#include <QDBusMetaType>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace hayamiru::qt {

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

void registerPortalShortcutTypes() {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QList<PortalShortcut> readShortcuts(const QDBusArgument& value) {
  QList<PortalShortcut> shortcuts;
  if (value.currentType() == QDBusArgument::ArrayType) {
    value >> shortcuts;
  }
  return shortcuts;
}

QList<PortalShortcut> readShortcuts(const QVariant& value) {
  if (value.canConvert<QDBusArgument>()) {
    return readShortcuts(value.value<QDBusArgument>());
  }
  return value.value<QList<PortalShortcut>>();
}

namespace {

// The keys of a trigger in one spelling: lower case, modifiers sorted, common synonyms merged.
QStringList canonicalKeys(const QString& trigger) {
  QStringList keys;
  for (QString key : trigger.split(u'+', Qt::SkipEmptyParts)) {
    key = key.trimmed().toLower();
    if (key == u"control" || key == u"primary") {
      key = QStringLiteral("ctrl");
    } else if (key == u"mod1") {
      key = QStringLiteral("alt");
    } else if (key == u"escape") {
      key = QStringLiteral("esc");
    } else if (key == u"prior" || key == u"pgup") {
      key = QStringLiteral("page_up");
    } else if (key == u"next" || key == u"pgdown") {
      key = QStringLiteral("page_down");
    } else if (key == u"print" || key == u"printscreen") {
      key = QStringLiteral("print");
    } else if (key == u"ins") {
      key = QStringLiteral("insert");
    } else if (key == u"del") {
      key = QStringLiteral("delete");
    } else if (key == u"scrolllock") {  // Qt's words, in which KDE describes keys
      key = QStringLiteral("scroll_lock");
    } else if (key == u"numlock") {
      key = QStringLiteral("num_lock");
    } else if (key == u"henkan") {
      key = QStringLiteral("henkan_mode");
    }
    key.replace(u' ', u'_');
    keys << key;
  }
  if (keys.size() > 1) {
    std::sort(keys.begin(), keys.end() - 1);
  }
  return keys;
}

// GNOME describes a trigger as a sentence around GTK's accelerator, in the desktop's language
// ("Press <Shift>F5"): the keys are the accelerator, written as the other desktops write them
// ("Shift+F5"). A description without one is taken as it is.
QString keysDescribedIn(const QString& description) {
  static const QRegularExpression accelerator(QStringLiteral("((?:<[A-Za-z0-9_]+>)+)([^\\s<>]+)"));
  const QRegularExpressionMatch match = accelerator.match(description);
  if (!match.hasMatch()) {
    return description.trimmed();
  }
  QStringList keys;
  for (const QString& modifier : match.captured(1).split(u'>', Qt::SkipEmptyParts)) {
    const QString name = modifier.mid(1);
    keys << (name == u"Primary" || name == u"Control" ? QStringLiteral("Ctrl")
             : name == u"Mod1"                        ? QStringLiteral("Alt")
                                                      : name);
  }
  keys << match.captured(2);
  return keys.join(u'+');
}

}  // namespace

bool sameTrigger(const QString& a, const QString& b) {
  return canonicalKeys(a) == canonicalKeys(b);
}

HotKeyStatus judgeShortcut(const std::optional<PortalShortcut>& reported, const QString& asked) {
  if (!reported) {
    return {HotKeyStatus::State::NoTrigger, {}};
  }
  const QString description =
      reported->properties.value(QStringLiteral("trigger_description")).toString();
  const QString trigger = keysDescribedIn(description);
  if (trigger.isEmpty()) {
    return {HotKeyStatus::State::NoTrigger, {}};
  }
  if (sameTrigger(trigger, asked)) {
    return {HotKeyStatus::State::Working, trigger};
  }
  // A key without modifiers has no brackets to be found by: a word of the sentence.
  for (const QString& word : description.split(u' ', Qt::SkipEmptyParts)) {
    if (sameTrigger(word, asked)) {
      return {HotKeyStatus::State::Working, word};
    }
  }
  return {HotKeyStatus::State::OtherTrigger, trigger};
}

}  // namespace hayamiru::qt
