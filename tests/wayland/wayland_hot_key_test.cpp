// The real Linux program on a real Wayland desktop: KWin in virtual mode with its global
// shortcuts, the desktop portal with its KDE back end (with_kwin_session.sh makes the session).
// Keys and clicks are typed into the compositor (kwin_fake_input) while another program's
// window has the focus; the stopwatch is read as a screen reader reads it, over the
// accessibility bus (a running watch's time display says another time at each reading, a
// stopped one does not); KWin's scripting reports where the windows are and closes them as the
// user's close box would, and its screenshots show what is drawn where the compositor offers
// them (KWin 6 does only when it composites with OpenGL).

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "accessibility_reader.h"
#include "desktop_test_support.h"
#include "kwin_session.h"

namespace hayamiru::desktop_tests {
namespace {

class WaylandHotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "run in with_kwin_session.sh";
    env_ = QProcessEnvironment::systemEnvironment();
    // The program picks its platform by itself in a Wayland session (XWayland, which the
    // session has); nothing here chooses it for the program, but for the cases that click
    // into it (nativeWayland()).
    env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env_.insert(QStringLiteral("HAYAMIRU_HOTKEY_LOG"), QStringLiteral("1"));
    // As when a screen reader runs; the test reads the stopwatch the way one does.
    env_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env_.insert(QStringLiteral("LSAN_OPTIONS"),
                QStringLiteral("suppressions=" HAYAMIRU_LSAN_SUPPRESSIONS));
    // A settings folder of this test's own.
    ASSERT_TRUE(config_.isValid());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    input_ = std::make_unique<Input>(env_);
    ASSERT_TRUE(input_->ready());
    ASSERT_TRUE(reader_.connected()) << "no accessibility bus in the session";
  }

  // What the desktop has tried to open in the session so far (with_kwin_session.sh records
  // it), one address a line.
  static QStringList openedUrls() {
    QFile file(qEnvironmentVariable("HAYAMIRU_SESSION_DIR") + QStringLiteral("/opened-urls"));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
               : QStringList();
  }

  // The program as a native Wayland client, as it runs where there is no XWayland: the
  // window has no title bar then (KWin here has no decoration plug-in, and Qt draws none when
  // told), so the clicks of a test land where the window's own area begins.
  void nativeWayland() {
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env_.remove(QStringLiteral("DISPLAY"));
    env_.insert(QStringLiteral("QT_WAYLAND_DISABLE_WINDOWDECORATION"), QStringLiteral("1"));
  }

  void writeSettings(int modifierIndex, int keyIndex) {
    settings_.writeHotKey(modifierIndex, keyIndex);
  }

  // Starts the program and waits until the desktop has bound its hot key to `trigger`.
  void startHayamiru(const QString& trigger) {
    hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
    ASSERT_TRUE(kwin_.waitForWindow(kMainCaption)) << hayamiru_->output().toStdString();
    ASSERT_NO_FATAL_FAILURE(findTimeDisplay());
    ASSERT_TRUE(hayamiru_->waitFor(
        QStringLiteral("bound to \"%1\"").arg(QRegularExpression::escape(trigger))))
        << hayamiru_->output().toStdString();
    main_ = kwin_.window(kMainCaption).frame;
  }
  // Starts the other program and waits until its window has the keyboard focus.
  void focusOtherProgram() {
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("QT_WAYLAND_DISABLE_WINDOWDECORATION"), QStringLiteral("1"));
    other_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_FOCUS_WINDOW), QStringList(), env);
    ASSERT_TRUE(other_->waitFor(QStringLiteral("(?m)^focus$")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kwin_.window(kOtherCaption).active; }, kPatience));
    kwin_.moveAside(kOtherCaption);
    ASSERT_FALSE(kwin_.window(kOtherCaption).frame.intersects(main_))
        << "the other window covers the stopwatch";
  }

  // The program's time display, once it is on the accessibility bus.
  void findTimeDisplay() {
    display_ = reader_.waitForObject(QStringLiteral("hayamiru"), QStringLiteral("経過時間"));
    ASSERT_TRUE(display_) << "the time display never came onto the accessibility bus";
  }
  // The time as a screen reader reads it off the display.
  QString stopwatch() { return reader_.text(*display_); }
  // A running watch's display says another time at every reading; a stopped one's, never.
  bool running() {
    const QString before = stopwatch();
    return QTest::qWaitFor([&] { return stopwatch() != before; }, 450);
  }
  int activations() { return hayamiru_->count(QStringLiteral("activated\\n")); }

  QTemporaryDir config_;
  SettingsFile settings_{config_.path()};
  QProcessEnvironment env_;
  KWin kwin_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Program> hayamiru_;
  std::unique_ptr<Program> other_;
  QRect main_;
  AccessibilityBus reader_;
  std::optional<Accessible> display_;
};

TEST_F(WaylandHotKey, ConfiguredChordStartsStopsAndContinuesWhileAnotherProgramHasTheFocus) {
  writeSettings(3, 6);  // Alt + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Alt+F5")));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  const QString reset = stopwatch();
  ASSERT_FALSE(reset.isEmpty());
  ASSERT_FALSE(running());

  input_->chord({kKeyLeftAlt, kKeyF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience))
      << "the chord did not start it";
  kwin_.saveScreenshot(main_, QStringLiteral("wayland-main-running.png"));
  kwin_.saveScreenshot(QRect(0, 0, 1024, 768), QStringLiteral("wayland-desktop-running.png"));

  input_->chord({kKeyLeftAlt, kKeyF5});
  QTest::qWait(300);
  EXPECT_FALSE(running()) << "the chord did not stop it";
  const QString stopped = stopwatch();
  EXPECT_NE(stopped, reset);

  // Other chords are the focused program's, not the stopwatch's.
  input_->chord({kKeyF5});
  input_->chord({kKeyLeftShift, kKeyF5});
  input_->chord({kKeyLeftAlt, kKeyF6});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Alt\\+F6")));
  EXPECT_EQ(other_->count(QStringLiteral("key (Shift\\+)?F5\\n")), 2)
      << other_->output().toStdString();
  EXPECT_EQ(stopwatch(), stopped);

  input_->chord({kKeyLeftAlt, kKeyF5});  // a stopped run goes on
  EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience));
  EXPECT_EQ(activations(), 3);
  EXPECT_TRUE(kwin_.window(kOtherCaption).active);
}

TEST_F(WaylandHotKey, HoldingTheChordTogglesOnce) {
  writeSettings(3, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Alt+F5")));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());

  input_->key(kKeyLeftAlt, true);
  input_->key(kKeyF5, true);
  QTest::qWait(1500);
  input_->key(kKeyF5, false);
  input_->key(kKeyLeftAlt, false);
  QTest::qWait(300);

  EXPECT_TRUE(running());
  EXPECT_EQ(activations(), 1) << hayamiru_->output().toStdString();
}

// A chord no other case takes, so that the desktop has never heard of it before this case.
// KDE's portal back end asks for a shortcut it does not know yet by opening System Settings'
// page of shortcuts over the user's work; the program's own start opens no window of the
// desktop's, and neither does the next start, which finds the shortcut kept.
TEST_F(WaylandHotKey, FirstStartBindsTheChordWithoutOpeningSettingsAndARestartAsksNothing) {
  writeSettings(1, 9);  // Shift + F8
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "the restart" : "the first start");
    const qsizetype openedBefore = openedUrls().size();
    ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Shift+F8")));
    ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
    const QString reset = stopwatch();
    input_->chord({kKeyLeftShift, kKeyF8});
    EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience))
        << "the chord did not start it";
    input_->chord({kKeyLeftShift, kKeyF8});
    QTest::qWait(300);
    EXPECT_FALSE(running()) << "the chord did not stop it";
    EXPECT_NE(stopwatch(), reset);
    EXPECT_TRUE(kwin_.window(kOtherCaption).active);
    EXPECT_EQ(openedUrls().mid(openedBefore).join(u' ').toStdString(), "")
        << "the desktop was asked to open a window of its own: "
        << hayamiru_->output().toStdString();
    if (restart) {
      EXPECT_TRUE(hayamiru_->output().contains(QStringLiteral("knows start-stop-shift+f8 already")))
          << hayamiru_->output().toStdString();
    }
    other_.reset();
    kwin_.close(kMainCaption);
    ASSERT_TRUE(hayamiru_->waitForExit());
  }
}

TEST_F(WaylandHotKey, KeyChangedInTheDialogTakesEffectAndTheOldOneIsGone) {
  nativeWayland();
  writeSettings(3, 6);  // Alt + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Alt+F5")));

  // A right press on the start button opens the dialog.
  input_->click(main_.topLeft() + QPoint(25, 23), kButtonRight);
  ASSERT_TRUE(kwin_.waitForWindow(kDialogCaption));
  const QRect dialog = kwin_.window(kDialogCaption).frame;
  kwin_.saveScreenshot(dialog, QStringLiteral("wayland-dialog.png"));

  // The key list: open it, one row down (F5 to F6), take it.
  input_->click(dialog.topLeft() + QPoint(136 + 60, 42 + 12), kButtonLeft);
  QTest::qWait(400);
  input_->chord({kKeyDown});
  input_->chord({kKeyEnter});
  QTest::qWait(200);
  input_->chord({kKeyEsc});  // closes the list if it is still open; not the dialog
  ASSERT_TRUE(settings_.waitForValue(QStringLiteral("Key2Number"), QStringLiteral("7")))
      << "the dialog did not save the new key";
  kwin_.close(kDialogCaption);
  input_->movePointerAway();

  ASSERT_TRUE(hayamiru_->waitFor(QStringLiteral("bound to \"Alt\\+F6\"")))
      << hayamiru_->output().toStdString();
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  const QString before = stopwatch();
  input_->chord({kKeyLeftAlt, kKeyF5});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Alt\\+F5"))) << "the old key still taken";
  EXPECT_EQ(stopwatch(), before);
  input_->chord({kKeyLeftAlt, kKeyF6});
  EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience)) << "the new key does nothing";
}

TEST_F(WaylandHotKey, ExitLeavesNoBindingThatFires) {
  writeSettings(3, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Alt+F5")));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  kwin_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(hayamiru_->exitCode(), 0) << hayamiru_->output().toStdString();

  QTest::qWait(300);
  input_->chord({kKeyLeftAlt, kKeyF5});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Alt\\+F5")))
      << "the chord is still taken after the exit: " << other_->output().toStdString();
}

// Run from where it was built, with no desktop entry installed (as `scripts/run.sh` starts it
// the first time), the program makes itself known to the portal all the same and binds its
// chord at the first start, under its own id in KDE's registry (never a token_… record),
// without opening a window of the desktop's. Qt 6.11 calls the portal on the program's shared
// bus connection before the program could write its entry; the program does not depend on
// that connection.
TEST_F(WaylandHotKey, FromItsBuildTreeWithoutAnEntryTheFirstStartBindsTheChord) {
  const QString entryPath = qEnvironmentVariable("XDG_DATA_HOME") +
                            QStringLiteral("/applications/io.github.hayamiru.Hayamiru.desktop");
  QFile entry(entryPath);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray installed = entry.readAll();
  entry.close();
  ASSERT_TRUE(entry.remove());
  const auto restore = qScopeGuard([&] {
    QFile again(entryPath);
    if (again.open(QIODevice::WriteOnly)) {
      again.write(installed);
    }
  });
  writeSettings(1, 10);  // Shift + F9, which no other case takes
  const qsizetype openedBefore = openedUrls().size();
  ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Shift+F9")));
  EXPECT_TRUE(QFile::exists(entryPath)) << "the program wrote no entry of its own";
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  input_->chord({kKeyLeftShift, kKeyF9});
  EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, 3000))
      << "the chord did not start it: " << hayamiru_->output().toStdString();
  EXPECT_EQ(openedUrls().mid(openedBefore).join(u' ').toStdString(), "");
  EXPECT_TRUE(programsKdeActions().filter(QStringLiteral("token_")).isEmpty())
      << programsKdeActions().join(u' ').toStdString();
  kwin_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
}

// How a copy of the program ends.
enum class Ending { Close, Interrupt, HangUp, Kill };

void PrintTo(Ending ending, std::ostream* out) {
  *out << (ending == Ending::Close       ? "Close"
           : ending == Ending::Interrupt ? "Interrupt"
           : ending == Ending::HangUp    ? "HangUp"
                                         : "Kill");
}

class TwoCopies : public WaylandHotKey, public ::testing::WithParamInterface<Ending> {};

// Two copies at once: the second does not take the chord the first holds, changes nothing of
// the first's binding, and only the first reacts. However the first ends (a copy that did not
// end by itself is started again and closed), nothing of the program stays bound: the chord
// reaches the program the user works in, and KDE's registry holds no action of the program.
TEST_P(TwoCopies, OnlyTheFirstReactsAndNothingStaysBound) {
  writeSettings(3, 6);  // Alt + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Alt+F5")));
  auto second = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
  ASSERT_TRUE(second->waitFor(QStringLiteral("held by another running copy")))
      << second->output().toStdString();
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  input_->chord({kKeyLeftAlt, kKeyF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations() == 1; }, 3000))
      << hayamiru_->output().toStdString();
  QTest::qWait(300);
  EXPECT_EQ(second->count(QStringLiteral("activated\\n")), 0) << second->output().toStdString();
  EXPECT_EQ(other_->count(QStringLiteral("key Alt\\+F5")), 0);

  // The second copy goes; the first copy's key works as before.
  second.reset();
  input_->chord({kKeyLeftAlt, kKeyF5});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations() == 2; }, 3000))
      << "the second copy took the first one's key along: " << hayamiru_->output().toStdString();

  switch (GetParam()) {
    case Ending::Close:
      kwin_.close(kMainCaption);
      ASSERT_TRUE(hayamiru_->waitForExit());
      break;
    case Ending::Interrupt:
      hayamiru_->signal(SIGINT);
      break;
    case Ending::HangUp:
      hayamiru_->signal(SIGHUP);
      break;
    case Ending::Kill:
      hayamiru_->kill();
      break;
  }
  ASSERT_TRUE(hayamiru_->waitForExit());
  if (GetParam() != Ending::Close) {
    // Started again, the program finds what the ended copy left and keeps only its own.
    ASSERT_NO_FATAL_FAILURE(startHayamiru(QStringLiteral("Alt+F5")));
    kwin_.close(kMainCaption);
    ASSERT_TRUE(hayamiru_->waitForExit());
  }
  EXPECT_EQ(programsKdeActions().join(u' ').toStdString(), "") << hayamiru_->output().toStdString();
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  input_->chord({kKeyLeftAlt, kKeyF5});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Alt\\+F5")))
      << "the chord is still taken: " << other_->output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WaylandHotKey, TwoCopies,
                         ::testing::Values(Ending::Close, Ending::Interrupt, Ending::HangUp,
                                           Ending::Kill),
                         [](const auto& ending) {
                           std::ostringstream name;
                           PrintTo(ending.param, &name);
                           return name.str();
                         });

TEST_F(WaylandHotKey, HotKeyLogIsSilentUnlessSwitchedOn) {
  writeSettings(3, 6);
  env_.remove(QStringLiteral("HAYAMIRU_HOTKEY_LOG"));
  hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
  ASSERT_TRUE(kwin_.waitForWindow(kMainCaption));
  QTest::qWait(500);  // the portal has answered by now
  kwin_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_FALSE(hayamiru_->output().contains(QStringLiteral("hayamiru.hotkey")))
      << hayamiru_->output().toStdString();
}

// Natively on Wayland KWin says nothing of a window's place to the program: the place the
// settings file held is written back as it was, never a made-up one.
TEST_F(WaylandHotKey, NativelyOnWaylandTheStoredPlaceIsKept) {
  settings_.write(QStringLiteral("[System]\nForm1Top=300\nForm1Left=500\n"));
  nativeWayland();
  hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
  ASSERT_TRUE(kwin_.waitForWindow(kMainCaption)) << hayamiru_->output().toStdString();
  kwin_.moveAside(kMainCaption);
  kwin_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Top")), QStringLiteral("300"));
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Left")), QStringLiteral("500"));
}

// As an XWayland client, as the program runs in a Plasma session, the window stays above the
// window the user works in and opens where it was left; the place it is moved to is written.
TEST_F(WaylandHotKey, OnXWaylandTheWindowStaysAboveAndInItsPlace) {
  settings_.write(QStringLiteral("[System]\nForm1Top=300\nForm1Left=500\n"));
  hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
  ASSERT_TRUE(kwin_.waitForWindow(kMainCaption)) << hayamiru_->output().toStdString();
  EXPECT_EQ(kwin_.window(kMainCaption).frame.topLeft(), QPoint(500, 300));
  EXPECT_EQ(kwin_.runScript(
                QStringLiteral("const w = find('%1'); report(w.keepAbove);").arg(kMainCaption)),
            QStringLiteral("true"));

  main_ = kwin_.window(kMainCaption).frame;
  // What is drawn is compared where the compositor shows it to the test.
  const bool pictures = kwin_.offersScreenshots();
  const QImage alone = pictures ? kwin_.capture(main_) : QImage();
  // Another program's window over it, given the focus as a user's click would.
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  kwin_.runScript(QStringLiteral("const w = find('%1'); w.frameGeometry = {x: 480, y: 280, "
                                 "width: w.frameGeometry.width, height: w.frameGeometry.height}; "
                                 "activate(w); report('moved');")
                      .arg(kOtherCaption));
  ASSERT_TRUE(QTest::qWaitFor([&] { return kwin_.window(kOtherCaption).active; }, kPatience));
  EXPECT_EQ(
      kwin_.runScript(QStringLiteral("report(find('%1').stackingOrder > find('%2').stackingOrder);")
                          .arg(kMainCaption, kOtherCaption)),
      QStringLiteral("true"));
  // On screen: the other window is drawn where it now is, and the stopwatch as it was.
  if (pictures) {
    const QRect other = kwin_.window(kOtherCaption).frame;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QImage below = kwin_.capture(QRect(other.left(), main_.bottom() + 10, 1, 1));
          return !below.isNull() && below.pixelColor(0, 0) != QColor(Qt::black);
        },
        kPatience))
        << "the other window is not drawn";
    EXPECT_EQ(kwin_.capture(main_), alone) << "the other window covers the stopwatch";
    kwin_.saveScreenshot(QRect(0, 0, 1024, 768),
                         QStringLiteral("kwin-xwayland-main-above-other.png"));
  }

  kwin_.runScript(QStringLiteral("const w = find('%1'); w.frameGeometry = {x: 620, y: 410, "
                                 "width: w.frameGeometry.width, height: w.frameGeometry.height}; "
                                 "report('moved');")
                      .arg(kMainCaption));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return kwin_.window(kMainCaption).frame.topLeft() == QPoint(620, 410); }, kPatience));
  kwin_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Top")), QStringLiteral("410"));
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Left")), QStringLiteral("620"));
}

// `hayamiru --toggle`, as a desktop's own shortcut runs it where there is no global hot key.
class ToggleCommand : public WaylandHotKey {
 protected:
  int toggle(QString* errors = nullptr) {
    QProcess command;
    command.setProcessEnvironment(env_);
    command.start(QStringLiteral(HAYAMIRU_PROGRAM), {QStringLiteral("--toggle")});
    EXPECT_TRUE(command.waitForFinished(10000));
    const QByteArray out = command.readAllStandardOutput();
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    if (errors != nullptr) {
      *errors = QString::fromUtf8(command.readAllStandardError());
    }
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
  }
};

TEST_F(ToggleCommand, StartsStopsAndContinuesAlsoWhileTheDialogIsOpen) {
  nativeWayland();
  writeSettings(0, 0);  // no hot key at all
  hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
  ASSERT_TRUE(kwin_.waitForWindow(kMainCaption));
  ASSERT_TRUE(hayamiru_->waitFor(QStringLiteral("toggle command: .* served here")))
      << hayamiru_->output().toStdString();
  main_ = kwin_.window(kMainCaption).frame;
  ASSERT_NO_FATAL_FAILURE(findTimeDisplay());
  const QString reset = stopwatch();

  EXPECT_EQ(toggle(), 0);  // Reset: starts
  EXPECT_EQ(toggle(), 0);  // Running: stops
  QTest::qWait(300);
  EXPECT_FALSE(running());
  const QString stopped = stopwatch();
  EXPECT_NE(stopped, reset);

  input_->click(main_.topLeft() + QPoint(25, 23), kButtonRight);
  ASSERT_TRUE(kwin_.waitForWindow(kDialogCaption));
  kwin_.moveAside(kDialogCaption);
  ASSERT_FALSE(kwin_.window(kDialogCaption).frame.intersects(main_));
  input_->movePointerAway();
  EXPECT_EQ(toggle(), 0);  // Stopped, dialog open: continues
  EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience));
  EXPECT_EQ(toggle(), 0);
  QTest::qWait(300);
  EXPECT_FALSE(running());
  kwin_.close(kDialogCaption);
}

TEST_F(ToggleCommand, WithNoProgramRunningSaysSoAndFails) {
  QString errors;
  EXPECT_EQ(toggle(&errors), 1);
  EXPECT_TRUE(errors.contains(QStringLiteral("起動中の Hayamiru が見つかりません")))
      << errors.toStdString();
}

}  // namespace
}  // namespace hayamiru::desktop_tests

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
