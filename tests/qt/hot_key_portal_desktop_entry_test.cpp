// The desktop entry the program writes for itself when it runs from outside an installation,
// with the XDG folders pointed at fresh ones.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "hot_key/portal_desktop_entry.h"
#include "qt_test_support.h"

namespace hayamiru::tests {
namespace {

using Outcome = qt::DesktopEntryCheck::Outcome;
const QString kAppId = QStringLiteral("io.github.hayamiru.Hayamiru");
const QString kProgram = QStringLiteral("/home/user/hayamiru/build/native/app/qt/hayamiru");

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& text) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class DesktopEntry : public ::testing::Test {
 protected:
  QString ownPath() const { return entryIn(data_.path()); }
  QString installedPath() const { return entryIn(system_.path()); }
  static QString entryIn(const QString& folder) {
    return QStringLiteral("%1/applications/%2.desktop").arg(folder, kAppId);
  }

  PrivateDataHome data_;
  PrivateXdgFolder system_{"XDG_DATA_DIRS"};
};

TEST_F(DesktopEntry, WrittenWhereNoneIsInstalledAndThenLeftAsItIs) {
  const qt::DesktopEntryCheck first = qt::ensureDesktopEntry(kAppId, kProgram);
  EXPECT_EQ(first.outcome, Outcome::Written) << first.error.toStdString();
  EXPECT_EQ(first.path, ownPath());
  const QByteArray text = readAll(ownPath());
  EXPECT_TRUE(text.contains("\nExec=\"" + kProgram.toUtf8() + "\"\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nNoDisplay=true\n"));  // out of the menus

  const qt::DesktopEntryCheck second = qt::ensureDesktopEntry(kAppId, kProgram);
  EXPECT_EQ(second.outcome, Outcome::Current);
  EXPECT_EQ(readAll(ownPath()), text);
}

// An entry the program did not write is never touched, wherever it is.
TEST_F(DesktopEntry, AnInstalledOrTheUsersOwnEntryIsKept) {
  writeFile(installedPath(), "[Desktop Entry]\nType=Application\nName=Hayamiru\nExec=hayamiru\n");
  qt::DesktopEntryCheck check = qt::ensureDesktopEntry(kAppId, kProgram);
  EXPECT_EQ(check.outcome, Outcome::Installed);
  EXPECT_EQ(check.path, installedPath());
  EXPECT_FALSE(QFileInfo::exists(ownPath()));

  QFile::remove(installedPath());
  const QByteArray users = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/opt/hayamiru\n";
  writeFile(ownPath(), users);
  check = qt::ensureDesktopEntry(kAppId, kProgram);
  EXPECT_EQ(check.outcome, Outcome::Installed);
  EXPECT_EQ(readAll(ownPath()), users);
}

// A build tree moved or cloned elsewhere: the entry written for the old place is the
// program's own, and follows it.
TEST_F(DesktopEntry, TheProgramsOwnEntryFollowsTheProgram) {
  ASSERT_EQ(qt::ensureDesktopEntry(kAppId, QStringLiteral("/old/place/hayamiru")).outcome,
            Outcome::Written);
  EXPECT_EQ(qt::ensureDesktopEntry(kAppId, kProgram).outcome, Outcome::Written);
  EXPECT_EQ(readAll(ownPath()), qt::desktopEntryText(kProgram).toUtf8());
}

// The entry written for a run from a build tree goes once it would mislead the desktop: an entry
// of the id installed elsewhere would be hidden behind it (the user's folder comes first), or
// the program it starts is gone. An entry without the program's mark stays in every case.
TEST_F(DesktopEntry, TheProgramsOwnEntryGoesOnceInstalledElsewhereOrItsProgramIsGone) {
  const QTemporaryDir tree;
  // A build tree's path with a backslash, which the entry's mark escapes.
  const QString program = tree.path() + QStringLiteral("/back\\slash/hayamiru");
  writeFile(program, "#!/bin/sh\n");
  QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray installed = "[Desktop Entry]\nType=Application\nName=Hayamiru\nExec=hayamiru\n";

  ASSERT_EQ(qt::ensureDesktopEntry(kAppId, program).outcome, Outcome::Written);
  EXPECT_FALSE(qt::removeStaleDesktopEntry(kAppId));  // its program is there, nothing installed
  EXPECT_TRUE(QFileInfo::exists(ownPath()));

  writeFile(installedPath(), installed);
  EXPECT_TRUE(qt::removeStaleDesktopEntry(kAppId));
  EXPECT_FALSE(QFileInfo::exists(ownPath()));
  EXPECT_EQ(readAll(installedPath()), installed);

  // Found by the check the portal makes as well.
  QFile::remove(installedPath());
  ASSERT_EQ(qt::ensureDesktopEntry(kAppId, program).outcome, Outcome::Written);
  writeFile(installedPath(), installed);
  const qt::DesktopEntryCheck check = qt::ensureDesktopEntry(kAppId, program);
  EXPECT_EQ(check.outcome, Outcome::Installed);
  EXPECT_EQ(check.path, installedPath());
  EXPECT_FALSE(QFileInfo::exists(ownPath()));

  // The build tree removed.
  QFile::remove(installedPath());
  ASSERT_EQ(qt::ensureDesktopEntry(kAppId, program).outcome, Outcome::Written);
  ASSERT_TRUE(QFile::remove(program));
  EXPECT_TRUE(qt::removeStaleDesktopEntry(kAppId));
  EXPECT_FALSE(QFileInfo::exists(ownPath()));

  // The user's own entry of that id, for a program that is gone, shadowing an installed one.
  const QByteArray users = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/gone/hayamiru\n";
  writeFile(ownPath(), users);
  writeFile(installedPath(), installed);
  EXPECT_FALSE(qt::removeStaleDesktopEntry(kAppId));
  EXPECT_EQ(qt::ensureDesktopEntry(kAppId, program).outcome, Outcome::Installed);
  EXPECT_EQ(readAll(ownPath()), users);
}

// Where the applications folder cannot be made (a file is in its way), nothing is written and
// the caller learns why.
TEST_F(DesktopEntry, AFolderThatCannotBeMadeIsReported) {
  writeFile(data_.path() + QStringLiteral("/applications"), "not a folder");
  const qt::DesktopEntryCheck check = qt::ensureDesktopEntry(kAppId, kProgram);
  EXPECT_EQ(check.outcome, Outcome::Failed);
  EXPECT_FALSE(check.error.isEmpty());
  EXPECT_EQ(readAll(data_.path() + QStringLiteral("/applications")), "not a folder");
}

// Paths as build trees have them: spaces, quotes, a dollar, a percent, a backslash. The
// desktop's own checker reads the entry as valid, and its Exec key as the program's path.
TEST_F(DesktopEntry, UnusualPathsAreQuotedAsTheDesktopReadsThem) {
  struct Case {
    QString program;
    QString exec;  // the Exec line as the file must hold it
  };
  const Case cases[] = {
      {QStringLiteral("/home/a b/hayamiru"), QStringLiteral("Exec=\"/home/a b/hayamiru\"")},
      {QStringLiteral("/tmp/it's \"here\"/hayamiru"),
       QStringLiteral("Exec=\"/tmp/it's \\\\\"here\\\\\"/hayamiru\"")},
      {QStringLiteral("/tmp/$HOME 100%/hayamiru"),
       QStringLiteral("Exec=\"/tmp/\\\\$HOME 100%%/hayamiru\"")},
      {QStringLiteral("/tmp/back\\slash/hayamiru"),
       QStringLiteral("Exec=\"/tmp/back\\\\\\\\slash/hayamiru\"")},
  };
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    QFile::remove(ownPath());
    ASSERT_EQ(qt::ensureDesktopEntry(kAppId, c.program).outcome, Outcome::Written);
    const QString text = QString::fromUtf8(readAll(ownPath()));
    EXPECT_TRUE(text.split(u'\n').contains(c.exec)) << text.toStdString();
    if (!validator.isEmpty()) {
      QProcess validate;
      validate.start(validator, {ownPath()});
      ASSERT_TRUE(validate.waitForFinished(10000));
      EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
  }
  EXPECT_EQ(qt::ensureDesktopEntry(kAppId, QStringLiteral("/tmp/new\nline/hayamiru")).outcome,
            Outcome::Failed);
}

}  // namespace
}  // namespace hayamiru::tests
