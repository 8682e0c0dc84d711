// What the tests of the program in the GNOME session (with_gnome_session.sh) share: the
// program and another program started in it, the shell, keys typed into the compositor, and
// GNOME's settings.

#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <initializer_list>
#include <memory>

#include "desktop_test_support.h"
#include "gnome_shell.h"

namespace hayamiru::desktop_tests {

// GNOME's settings as the `gsettings` tool reads them, from outside the program.
inline QString gsettings(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("gsettings"), arguments);
  EXPECT_TRUE(tool.waitForFinished(10000));
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// A test in the session: the program as the user starts it (its hot-key log on), another
// program whose window has the focus, and what the test sees and types through the shell.
class GnomeSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "run in with_gnome_session.sh";
    env_ = QProcessEnvironment::systemEnvironment();
    // The program chooses its platform by itself in a Wayland session; nothing here chooses
    // it for the program.
    env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env_.insert(QStringLiteral("HAYAMIRU_HOTKEY_LOG"), QStringLiteral("1"));
    env_.insert(QStringLiteral("LSAN_OPTIONS"),
                QStringLiteral("suppressions=" HAYAMIRU_LSAN_SUPPRESSIONS));
    // The program's settings in the session's config folder, whose dconf database holds
    // GNOME's settings: a program with a config folder of its own would read another.
    settings_.remove();
    ASSERT_TRUE(keyboard_.error().isEmpty()) << keyboard_.error().toStdString();
  }

  // Starts the program and waits until its main window is on the screen.
  void launchHayamiru(const QProcessEnvironment& env) {
    hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env);
    ASSERT_TRUE(shell_.waitForWindow(kMainCaption))
        << hayamiru_->output().toStdString() << shell_.stacking().join(u'|').toStdString();
    // Newer GNOME draws an X11 window's title bar in a program of its own, which frames the
    // window a moment after it appears.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const WindowInfo window = shell_.window(kMainCaption);
          return !window.x11 || window.client != window.frame;
        },
        kPatience))
        << "the window never got its title bar";
    main_ = shell_.window(kMainCaption).frame;
    display_ = shell_.window(kMainCaption).client;
  }
  // ... and until it has the focus GNOME gives a new window.
  void startHayamiru(const QProcessEnvironment& env) {
    ASSERT_NO_FATAL_FAILURE(launchHayamiru(env));
    // An XWayland window takes input once GNOME has given it the focus, as it does to a new
    // window; a click before that reaches the desktop behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kMainCaption).focused; }, kPatience));
  }
  // Starts the other program, a native Wayland client as most of GNOME's are, and waits
  // until its window has the keyboard focus. Placed at `at`.
  void focusOtherProgram(QPoint at = {600, 480}) {
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    other_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_FOCUS_WINDOW), QStringList(), env);
    ASSERT_TRUE(shell_.waitForWindow(kOtherCaption)) << other_->output().toStdString();
    ASSERT_TRUE(shell_.moveTo(kOtherCaption, at));
    // GNOME gives a window that comes without a start-up token no focus of its own; the
    // user's click would.
    shell_.activate(kOtherCaption);
    ASSERT_TRUE(other_->waitFor(QStringLiteral("(?m)^focus$"))) << other_->output().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kOtherCaption).focused; }, kPatience));
  }

  // Types `chord` until the other program receives it as `pattern`; false if it never does.
  bool otherProgramGets(std::initializer_list<unsigned> chord, const QString& pattern) {
    return QTest::qWaitFor(
        [&] {
          keyboard_.chord(chord);
          return other_->waitFor(pattern, 500);
        },
        kPatience);
  }

  SettingsFile settings_{qEnvironmentVariable("XDG_CONFIG_HOME")};
  QProcessEnvironment env_;
  Shell shell_;
  Keyboard keyboard_;
  std::unique_ptr<Program> hayamiru_;
  std::unique_ptr<Program> other_;
  QRect main_;
  QRect display_;
};

}  // namespace hayamiru::desktop_tests
