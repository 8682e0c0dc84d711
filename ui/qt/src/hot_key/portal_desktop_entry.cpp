/*
 * Keeps a desktop entry for the program in the user's data folder, unless another data folder
 * already has one for the same id. ensureDesktopEntry() looks for such an entry first, then
 * compares the user's file with the text it would write, and writes only where the file is missing
 * or carries the program's marker line with other contents. The marker also records the program's
 * path, which removeStaleDesktopEntry() reads back to decide whether the entry still serves a
 * purpose. Files without the marker are neither overwritten nor removed.
 */
#include "portal_desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

namespace hayamiru::qt {

namespace {

// The line that marks an entry as one this program wrote for itself.
const QString kOwnMarker = QStringLiteral("X-Hayamiru-Written-For=");

// A command line argument as the Exec key takes it: quoted, with the characters that stay
// special inside quotes escaped, then escaped once more as every string value is.
QString execArgument(const QString& argument) {
  // Two layers of escaping, in this order: a$b becomes "a\$b" in quotes and then "a\\$b"; a single
  // backslash ends up as four. A percent sign is doubled because Exec reads it as the start of a
  // field code.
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

// A line break in the path would end its line in the entry and let the rest be read as a key of
// its own.
bool hasControlCharacters(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      return true;
    }
  }
  return false;
}

QString ownEntryName(const QString& appId) {
  return QStringLiteral("applications/%1.desktop").arg(appId);
}

QString ownEntryPath(const QString& appId) {
  const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return userFolder.isEmpty() ? QString() : QDir(userFolder).filePath(ownEntryName(appId));
}

// An entry of `appId` in one of the other XDG data folders; empty where there is none.
QString installedEntry(const QString& appId, const QString& own) {
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString path = QDir(folder).filePath(ownEntryName(appId));
    // `own` was built from the same pieces, so comparing the strings is enough to skip the user's
    // own file.
    if (path != own && QFileInfo::exists(path)) {
      return path;
    }
  }
  return {};
}

// The program an entry of the program's own was written for; none where the entry is not one.
std::optional<QString> markedProgram(const QByteArray& text) {
  // The leading line break makes the marker count only at the start of a line, not inside some
  // other value.
  const QByteArray mark = "\n" + kOwnMarker.toUtf8();
  const qsizetype at = text.indexOf(mark);
  if (at < 0) {
    return std::nullopt;
  }
  const qsizetype start = at + mark.size();
  // If the last line has no line break, the length -1 takes everything up to the end. The doubled
  // backslashes from stringValue() are then undone.
  const qsizetype end = text.indexOf('\n', start);
  return QString::fromUtf8(text.mid(start, end < 0 ? -1 : end - start))
      .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

}  // namespace

bool removeStaleDesktopEntry(const QString& appId) {
  const QString own = ownEntryPath(appId);
  QFile entry(own);
  if (own.isEmpty() || !entry.open(QIODevice::ReadOnly)) {
    return false;
  }
  const std::optional<QString> program = markedProgram(entry.readAll());
  entry.close();
  if (!program) {
    return false;
  }
  const QFileInfo target(*program);
  // The entry stays only while its program can still be run and no other folder has an entry for
  // the id; failing either one, it is removed.
  const bool programThere = target.isFile() && target.isExecutable();
  if (programThere && installedEntry(appId, own).isEmpty()) {
    return false;
  }
  return QFile::remove(own);
}

QString desktopEntryText(const QString& program) {
  // All three values go into a single arg() call, which replaces them in one pass. With chained
  // calls, a path containing "%2" would have the marker put into it.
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
  const QString own = ownEntryPath(appId);
  if (own.isEmpty()) {
    return {DesktopEntryCheck::Outcome::Failed, {}, QStringLiteral("no user data folder")};
  }
  // An entry in the user's folder takes precedence over those in the system folders, so a marked
  // one is removed here or it would hide the installed one.
  if (const QString installed = installedEntry(appId, own); !installed.isEmpty()) {
    removeStaleDesktopEntry(appId);
    return {DesktopEntryCheck::Outcome::Installed, installed, {}};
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
    // The comparison covers the whole file, so a moved program or a changed template both lead to
    // a rewrite, and an unchanged entry is left untouched.
    if (text == wanted) {
      return {DesktopEntryCheck::Outcome::Current, own, {}};
    }
    if (!text.contains("\n" + kOwnMarker.toUtf8())) {
      return {DesktopEntryCheck::Outcome::Installed, own, {}};
    }
  }
  // QSaveFile does not create missing folders.
  if (!QDir().mkpath(QFileInfo(own).path())) {
    return {DesktopEntryCheck::Outcome::Failed, own,
            QStringLiteral("cannot make the folder %1").arg(QFileInfo(own).path())};
  }
  // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
  // leaves the previous entry intact and readers do not meet half of one.
  QSaveFile file(own);
  if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
    return {DesktopEntryCheck::Outcome::Failed, own, file.errorString()};
  }
  return {DesktopEntryCheck::Outcome::Written, own, {}};
}

}  // namespace hayamiru::qt
