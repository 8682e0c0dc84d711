// What the tests of the Linux program on real desktops (KWin, GNOME Shell) share: programs
// started for a test and watched through their output, and the program's settings file.

#pragma once

#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "patience.h"

#include <csignal>

namespace hayamiru::desktop_tests {

inline const QString kMainCaption = QStringLiteral("ハヤミル");
inline const QString kDialogCaption = QStringLiteral("スタート/ストップボタンを操作");
inline const QString kOtherCaption = QStringLiteral("other program");

// A program started for a test, whose output lines the test waits for.
class Program {
 public:
  Program(const QString& path, const QStringList& arguments, const QProcessEnvironment& env) {
    process_.setProcessEnvironment(env);
    process_.start(path, arguments);
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
      }
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Everything the program wrote so far, both streams.
  QString output() {
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    output_ += QString::fromUtf8(process_.readAllStandardError());
    return output_;
  }
  int count(const QString& pattern) { return int(output().count(QRegularExpression(pattern))); }
  // A failure names what was waited for: the summary of a test run shows that line.
  ::testing::AssertionResult waitFor(const QString& pattern, int timeoutMs = kPatience) {
    if (QTest::qWaitFor([&] { return count(pattern) > 0; }, timeoutMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << program() << " did not write /" << pattern.toStdString()
                                         << "/ within " << timeoutMs / 1000.0 << " s";
  }
  ::testing::AssertionResult waitForExit(int timeoutMs = kPatience) {
    if (QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << program() << " did not end within " << timeoutMs / 1000.0 << " s";
  }
  int exitCode() const { return process_.exitCode(); }
  // Ends it as a crash would: nothing of its own runs any more.
  void kill() {
    process_.kill();
    process_.waitForFinished(3000);
  }
  // Ends it with `signal`, as a terminal's Ctrl+C (SIGINT) or its closing (SIGHUP) does.
  void signal(int signal) {
    ::kill(pid_t(process_.processId()), signal);
    process_.waitForFinished(5000);
  }
  void write(const QByteArray& line) {
    process_.write(line);
    process_.waitForBytesWritten(1000);
  }

 private:
  std::string program() const { return QFileInfo(process_.program()).fileName().toStdString(); }

  QProcess process_;
  QString output_;
};

// The program's settings file in a settings folder of the test's own.
class SettingsFile {
 public:
  // The file in `configHome`, the program's XDG_CONFIG_HOME.
  explicit SettingsFile(const QString& configHome)
      : path_(configHome + QStringLiteral("/hayamiru/hayamiru_ユーザー設定.ini")) {}

  const QString& path() const { return path_; }
  // The file as a user's earlier run left it: UTF-8 with a byte-order mark, CR LF.
  void write(const QString& lines) const {
    QDir().mkpath(QFileInfo(path_).path());
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString text = lines;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    file.write("\xEF\xBB\xBF" + text.toUtf8());
  }
  void writeHotKey(int modifierIndex, int keyIndex) const {
    write(QStringLiteral("[System]\nKey2AddNumber=%1\nKey2Number=%2\n")
              .arg(modifierIndex)
              .arg(keyIndex));
  }
  // No file and no folder, as before the program's first run.
  void remove() const { QDir(QFileInfo(path_).path()).removeRecursively(); }
  QByteArray read() const {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The value of `name` in the file, empty where it has none.
  QString value(const QString& name) const {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(?m)^") + QRegularExpression::escape(name) +
                           QStringLiteral("=([^\r\n]*)"))
            .match(QString::fromUtf8(read()));
    return match.hasMatch() ? match.captured(1) : QString();
  }
  ::testing::AssertionResult waitForValue(const QString& name, const QString& expected,
                                          int timeoutMs = kPatience) const {
    if (QTest::qWaitFor([&] { return value(name) == expected; }, timeoutMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the settings file did not get " << name.toStdString() << "="
           << expected.toStdString() << " within " << timeoutMs / 1000.0 << " s (it has \""
           << value(name).toStdString() << "\")";
  }

 private:
  QString path_;
};

inline QString screenshotPath(const QString& name) {
  QDir().mkpath(QStringLiteral(HAYAMIRU_SCREENSHOT_DIR));
  return QStringLiteral(HAYAMIRU_SCREENSHOT_DIR "/") + name;
}

}  // namespace hayamiru::desktop_tests
