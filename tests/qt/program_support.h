#pragma once

// Running the whole program, runHayamiru, with a script that plays the user.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "hayamiru/ui/application.h"
#include "hayamiru_program.h"
#include "qt_test_support.h"
#include "qt_value_label.h"
#include "support/caption.h"

namespace hayamiru::tests {

inline QString settingsPathOf(const ui::Application& app) {
  return QString::fromStdString(app.settingsFilePath());
}

inline void writeSettingsOf(const ui::Application& app, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPathOf(app)).path()));
  QFile file(settingsPathOf(app));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

inline QByteArray settingsBytesOf(const ui::Application& app) {
  QFile file(settingsPathOf(app));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program; `script` plays the user once the main window shows with no error box
// over it, and has to close the main window. Returns the program's exit code.
inline int runScripted(ui::Application& app, const std::function<void(QWidget* main)>& script,
                       int timeoutMs = 30000) {
  QTimer start;
  QObject::connect(&start, &QTimer::timeout, [&] {
    QWidget* main = topLevelTitled(QStringLiteral(HAYAMIRU_TEST_CAPTION));
    if (main == nullptr || !main->isVisible() || QApplication::activeModalWidget() != nullptr) {
      return;
    }
    start.stop();
    if (!QTest::qWaitForWindowExposed(main)) {
      ADD_FAILURE() << "the main window never showed";
    }
    script(main);
  });
  start.start(10);
  const Watchdog watchdog(timeoutMs);
  return runHayamiru(app);
}

// The time display keeps its text as its value, not as QLabel's text (ValueLabel says why).
inline QString displayOf(const QWidget* main) {
  const auto* display = dynamic_cast<const qt::ValueLabel*>(main->findChild<QLabel*>());
  return display != nullptr ? display->value() : QString();
}

// Start, stop, copy and reset as "SECR", "-" for an unavailable one and "?" for a button
// whose enabled state and bold caption disagree.
inline std::string availabilityOf(const QWidget* main) {
  std::string picture;
  const QList<QAbstractButton*> buttons = main->findChildren<QAbstractButton*>();
  for (int i = 0; i < 4; ++i) {
    const QAbstractButton* b = buttons.at(i);
    picture += b->isEnabled() != b->font().bold() ? '?' : (b->isEnabled() ? "SECR"[i] : '-');
  }
  return picture;
}

}  // namespace hayamiru::tests
