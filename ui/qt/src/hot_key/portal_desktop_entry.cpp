#include "portal_desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace hayamiru::qt {

namespace {

// The line that marks an entry as one this program wrote for itself.
const QString kOwnMarker = QStringLiteral("X-Hayamiru-Written-For=");

// A command line argument as the Exec key takes it: quoted, with the characters that stay
// special inside quotes escaped, then escaped once more as every string value is.
QString execArgument(const QString& argument) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
      quoted += u'\\';
    }
    quoted += c;
  }
  quoted += u'"';
  return quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("%%"));
}

QString stringValue(const QString& text) {
  return QString(text).replace(u'\\', QStringLiteral("\\\\"));
}

bool hasControlCharacters(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString desktopEntryText(const QString& program) {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Hayamiru\n"
             "Name[ja]=ハヤミル\n"
             "Comment=Hayamiru as run from where it was built\n"
             "Exec=%1\n"
             "Icon=io.github.hayamiru.Hayamiru\n"
             "Terminal=false\n"
             "NoDisplay=true\n"
             "StartupWMClass=hayamiru\n"
             "%2%3\n")
      .arg(execArgument(program), kOwnMarker, stringValue(program));
}

DesktopEntryCheck ensureDesktopEntry(const QString& appId, const QString& program) {
  const QString name = QStringLiteral("applications/%1.desktop").arg(appId);
  const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (userFolder.isEmpty()) {
    return {DesktopEntryCheck::Outcome::Failed, {}, QStringLiteral("no user data folder")};
  }
  const QString own = QDir(userFolder).filePath(name);
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString path = QDir(folder).filePath(name);
    if (path != own && QFileInfo::exists(path)) {
      return {DesktopEntryCheck::Outcome::Installed, path, {}};
    }
  }
  if (hasControlCharacters(program)) {
    return {DesktopEntryCheck::Outcome::Failed, own,
            QStringLiteral("the program's path has control characters")};
  }
  const QByteArray wanted = desktopEntryText(program).toUtf8();
  QFile existing(own);
  if (existing.exists()) {
    if (!existing.open(QIODevice::ReadOnly)) {
      // Unreadable, so not known to be ours: it stays.
      return {DesktopEntryCheck::Outcome::Installed, own, {}};
    }
    const QByteArray text = existing.readAll();
    if (text == wanted) {
      return {DesktopEntryCheck::Outcome::Current, own, {}};
    }
    if (!text.contains("\n" + kOwnMarker.toUtf8())) {
      return {DesktopEntryCheck::Outcome::Installed, own, {}};
    }
  }
  if (!QDir().mkpath(QFileInfo(own).path())) {
    return {DesktopEntryCheck::Outcome::Failed, own,
            QStringLiteral("cannot make the folder %1").arg(QFileInfo(own).path())};
  }
  QSaveFile file(own);
  if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
    return {DesktopEntryCheck::Outcome::Failed, own, file.errorString()};
  }
  return {DesktopEntryCheck::Outcome::Written, own, {}};
}

}  // namespace hayamiru::qt
