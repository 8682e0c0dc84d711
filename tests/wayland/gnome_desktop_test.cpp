// The real Linux program on a real GNOME desktop: GNOME Shell as a headless Wayland compositor
// with XWayland, and GNOME's settings daemon, which runs custom shortcuts
// (with_gnome_session.sh makes the session), whose desktop portal offers no global shortcuts, as
// GNOME 47 and older: the program's hot key becomes a GNOME custom shortcut of its own. Keys are
// typed into the compositor through its remote-desktop interface while another program's window has
// the focus, the pointer is the compositor's own virtual device; the shell reports where the
// windows are and in which order they stack, and its screenshots show the stopwatch (a running
// watch changes its display between two pictures, a stopped one does not).

#include <gtest/gtest.h>

#include <QColor>
#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <csignal>
#include <initializer_list>
#include <memory>

#include "desktop_test_support.h"
#include "gnome_session_test.h"

namespace hayamiru::desktop_tests {
namespace {

// The program's own path in GNOME's custom shortcuts.
const QString kOwnShortcutPath =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/hayamiru/");

// Whether a command GNOME's settings daemon started for a shortcut is still on its way.
bool toggleCommandsRunning() {
  const QByteArray daemon = qgetenv("HAYAMIRU_MEDIA_KEYS_PID");
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    // "PID (NAME) STATE PPID ...": a zombie is done.
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    if (fields.size() > 1 && fields[0] != "Z" && fields[1] == daemon) {
      return true;
    }
  }
  return false;
}

QString ownShortcut(const QString& key) {
  return gsettings(
      {QStringLiteral("get"),
       QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:") +
           kOwnShortcutPath,
       key});
}
QString customShortcutList() {
  return gsettings({QStringLiteral("get"),
                    QStringLiteral("org.gnome.settings-daemon.plugins.media-keys"),
                    QStringLiteral("custom-keybindings")});
}

// The keys dconf's writer announces on the session bus as written, whoever wrote them, in the
// order they were written: what the program does to GNOME's settings, seen from outside.
class DconfWrites : public QObject {
  Q_OBJECT

 public:
  DconfWrites() {
    connected_ = QDBusConnection::sessionBus().connect(
        QString(), QString(), QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"),
        this, SLOT(notified(QString, QStringList, QString)));
  }

  // The keys written since the last call: the test writes a mark of its own (the name of the
  // user's shortcut) and takes what was announced before it.
  QStringList sinceLastCall() {
    EXPECT_TRUE(connected_);
    const QString mark = qEnvironmentVariable("HAYAMIRU_SENTINEL_PATH") + QStringLiteral("name");
    gsettings({QStringLiteral("set"),
               QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:") +
                   qEnvironmentVariable("HAYAMIRU_SENTINEL_PATH"),
               QStringLiteral("name"), QStringLiteral("mark %1").arg(++marks_)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return keys_.contains(mark); }, 10000))
        << "dconf never announced the mark";
    const QStringList before = keys_.mid(0, keys_.indexOf(mark));
    keys_ = keys_.mid(keys_.indexOf(mark) + 1);
    return before;
  }
  // The same, of the custom shortcuts only (GNOME Shell writes settings of its own as windows
  // come and go), one a line.
  std::string customShortcutsSinceLastCall() {
    return sinceLastCall()
        .filter(
            QRegularExpression(QStringLiteral("^/org/gnome/settings-daemon/plugins/media-keys/")))
        .join(u'\n')
        .toStdString();
  }

 private slots:
  void notified(const QString& prefix, const QStringList& changes, const QString& /*tag*/) {
    if (changes.isEmpty()) {
      keys_ << prefix;
    }
    for (const QString& change : changes) {
      keys_ << prefix + change;
    }
  }

 private:
  bool connected_ = false;
  int marks_ = 0;
  QStringList keys_;
};

class GnomeDesktop : public GnomeSession {
 protected:
  void TearDown() override {
    // The commands a held key started are done before the next test types.
    waitUntilShortcutCommandsAreDone();
    hayamiru_.reset();
    other_.reset();
    settings_.remove();
    // The user's own custom shortcut is there as it was; none of the program's is left to the
    // next test.
    EXPECT_TRUE(customShortcutList().contains(qEnvironmentVariable("HAYAMIRU_SENTINEL_PATH")));
    gsettings({QStringLiteral("set"),
               QStringLiteral("org.gnome.settings-daemon.plugins.media-keys"),
               QStringLiteral("custom-keybindings"),
               QStringLiteral("['%1']").arg(qEnvironmentVariable("HAYAMIRU_SENTINEL_PATH"))});
  }

  // Returns when GNOME's settings daemon has started the command of every shortcut typed so
  // far, and each of those commands has ended: it runs a shortcut's command when the shell
  // tells it, in the order of the keys, so the user's own shortcut (Shift+F9) typed now is run
  // after all of them.
  void waitUntilShortcutCommandsAreDone() {
    QFile sentinel(qEnvironmentVariable("HAYAMIRU_SENTINEL_FILE"));
    const auto runs = [&] {
      return sentinel.open(QIODevice::ReadOnly) ? int(sentinel.readAll().count('\n')) : -1;
    };
    const int before = runs();
    sentinel.close();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          keyboard_.chord({kShift, kF9});
          return QTest::qWaitFor(
              [&] {
                const bool more = runs() > before;
                sentinel.close();
                return more;
              },
              2000);
        },
        kPatience))
        << "the user's own shortcut never ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toggleCommandsRunning(); }, kPatience));
  }

  // Starts the program and waits until its key is GNOME's custom shortcut on `trigger`.
  void startHayamiruBoundTo(const QString& trigger) {
    ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
    ASSERT_TRUE(hayamiru_->waitFor(
        QStringLiteral("bound to \"%1\"").arg(QRegularExpression::escape(trigger))))
        << hayamiru_->output().toStdString();
  }
  // The highlighted row of an open list whose box is at `box`, as the screen shows it: a band
  // of the highlight's blue straight below the box.
  QRect highlightedRowBelow(QPoint box) {
    const QImage column = shell_.capture(QRect(box.x(), box.y(), 1, 300));
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < column.height(); ++y) {
      const QColor c = column.pixelColor(0, y);
      const bool highlight = c.blue() > c.red() + 60;
      if (highlight && top < 0) {
        top = y;
      }
      if (!highlight && top >= 0) {
        bottom = y - 1;
        break;
      }
    }
    if (top <= 0 || bottom < top) {
      return {};
    }
    return QRect(box.x(), box.y() + top, 1, bottom - top + 1);
  }

  // The program's own area only: GNOME's title bar above it changes with the focus, and newer
  // GNOME lets it fade from one look to the other.
  QImage stopwatch() { return shell_.capture(display_); }
  // A running watch changes its display at every tick (300 ms); a stopped one never.
  bool running() {
    const QImage before = stopwatch();
    QTest::qWait(450);
    return stopwatch() != before;
  }
  int activations() { return hayamiru_->count(QStringLiteral("gnome: activated \\(")); }
  // How many of the program's main windows the shell shows: one for each copy running.
  int mainWindows() {
    return shell_
        .eval(QStringLiteral("global.get_window_actors().filter(a => "
                             "String(a.meta_window.get_title()).includes(%1)).length")
                  .arg(jsString(kMainCaption)))
        .toInt();
  }
};

TEST_F(GnomeDesktop, ChordStartsStopsAndContinuesWhileAnotherProgramHasTheFocus) {
  settings_.writeHotKey(1, 6);  // Shift + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("'<Shift>F5'"));
  EXPECT_TRUE(customShortcutList().contains(kOwnShortcutPath));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  ASSERT_FALSE(running());

  keyboard_.chord({kShift, kF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience))
      << "the chord did not start it";
  // The user presses it again a while later: GNOME runs the command again at every repeat of
  // a held key, and a press within the key's repeat delay (and the time GNOME may take to start
  // the command) of the last one is taken for such a repeat.
  QTest::qWait(1200);
  shell_.capture(QRect(0, 0, 1024, 768))
      .save(screenshotPath(QStringLiteral("gnome-desktop-running.png")));

  keyboard_.chord({kShift, kF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations() == 2; }, kPatience))
      << hayamiru_->output().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, kPatience))
      << "the chord did not stop it";

  // Another chord is the focused program's, not the stopwatch's.
  keyboard_.chord({kShift, kF6});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Shift\\+F6")));
  EXPECT_FALSE(running());

  QTest::qWait(1200);
  keyboard_.chord({kShift, kF5});  // a stopped run goes on
  EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience));
  EXPECT_EQ(activations(), 3);
  EXPECT_TRUE(shell_.window(kOtherCaption).focused);
}

TEST_F(GnomeDesktop, HoldingTheChordTogglesOnce) {
  settings_.writeHotKey(1, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());

  // Held, as a user holds it by mistake, until GNOME has run the shortcut's command again for
  // the key's repeat (after 500 ms, then every 30 ms).
  keyboard_.key(kShift, true);
  keyboard_.key(kF5, true);
  const bool repeated = QTest::qWaitFor(
      [&] { return hayamiru_->count(QStringLiteral("repeat of the held key ignored")) >= 3; },
      kPatience);
  keyboard_.key(kF5, false);
  keyboard_.key(kShift, false);
  ASSERT_TRUE(repeated) << hayamiru_->output().toStdString();
  waitUntilShortcutCommandsAreDone();
  EXPECT_TRUE(running()) << hayamiru_->output().toStdString();
  EXPECT_EQ(activations(), 1) << hayamiru_->output().toStdString();
}

TEST_F(GnomeDesktop, KeyChangedInTheDialogMovesTheShortcut) {
  settings_.writeHotKey(1, 6);  // Shift + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));

  // A right press on the start button opens the dialog.
  shell_.clickInClient(kMainCaption, QPoint(25, 23), kButtonRight);
  ASSERT_TRUE(shell_.waitForWindow(kDialogCaption)) << hayamiru_->output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kDialogCaption).focused; }, kPatience));
  const WindowInfo dialog = shell_.window(kDialogCaption);
  shell_.capture(dialog.frame).save(screenshotPath(QStringLiteral("gnome-dialog.png")));

  // The key list: open it and click the row under the chosen one (F5 to F6). XWayland hands
  // the list no keys (GNOME lets no X11 program grab the keyboard), so the mouse picks it.
  const QPoint list = dialog.client.topLeft() + QPoint(136 + 60, 42 + 12);
  shell_.click(kDialogCaption, list, kButtonLeft);
  QRect chosen;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !(chosen = highlightedRowBelow(list)).isEmpty(); }, kPatience))
      << "the list did not open";
  shell_.click({}, QPoint(list.x(), chosen.bottom() + 1 + chosen.height() / 2), kButtonLeft);
  ASSERT_TRUE(settings_.waitForValue(QStringLiteral("Key2Number"), QStringLiteral("7")))
      << "the dialog did not save the new key";
  DconfWrites writes;
  writes.sinceLastCall();
  shell_.close(kDialogCaption);

  ASSERT_TRUE(hayamiru_->waitFor(QStringLiteral("bound to \"Shift\\+F6\"")))
      << hayamiru_->output().toStdString();
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("'<Shift>F6'"));
  // The list of custom shortcuts is not written: one the user adds in GNOME's settings
  // meanwhile cannot be lost.
  EXPECT_EQ(writes.customShortcutsSinceLastCall(),
            (kOwnShortcutPath + QStringLiteral("binding")).toStdString());
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  // GNOME's settings daemon lets the old key go once it has read the change; until then a
  // press may still run the command.
  ASSERT_TRUE(otherProgramGets({kShift, kF5}, QStringLiteral("key Shift\\+F5")))
      << "the old key still taken";
  waitUntilShortcutCommandsAreDone();
  const int activationsBefore = activations();
  keyboard_.chord({kShift, kF5});
  EXPECT_TRUE(QTest::qWaitFor([&] { return other_->count(QStringLiteral("key Shift\\+F5")) >= 2; },
                              kPatience));
  keyboard_.chord({kShift, kF6});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations() == activationsBefore + 1; }, kPatience))
      << "the new key does nothing: " << hayamiru_->output().toStdString();
}

TEST_F(GnomeDesktop, AChordGnomeHoldsIsReportedAndLeftToGnome) {
  const QString unmaximize =
      gsettings({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.wm.keybindings"),
                 QStringLiteral("unmaximize")});
  ASSERT_TRUE(unmaximize.contains(QStringLiteral("<Alt>F5"))) << unmaximize.toStdString();
  settings_.writeHotKey(3, 6);  // Alt + F5, GNOME's "restore window"
  ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
  ASSERT_TRUE(hayamiru_->waitFor(QStringLiteral("\"Alt\\+F5\" is held by \"[^\"]+\"")))
      << hayamiru_->output().toStdString();

  EXPECT_FALSE(customShortcutList().contains(kOwnShortcutPath));
  EXPECT_EQ(gsettings({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.wm.keybindings"),
                       QStringLiteral("unmaximize")}),
            unmaximize);
  shell_.clickInClient(kMainCaption, QPoint(25, 23), kButtonRight);
  ASSERT_TRUE(shell_.waitForWindow(kDialogCaption));
  shell_.capture(shell_.window(kDialogCaption).frame)
      .save(screenshotPath(QStringLiteral("gnome-dialog-key-taken.png")));
  shell_.close(kDialogCaption);
}

TEST_F(GnomeDesktop, ExitRemovesTheShortcutAndOneACrashLeftGoesAtTheNextStart) {
  settings_.writeHotKey(1, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  hayamiru_->kill();  // as a crash ends it: the shortcut stays behind
  ASSERT_TRUE(customShortcutList().contains(kOwnShortcutPath));

  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  EXPECT_TRUE(
      hayamiru_->waitFor(QStringLiteral("removed the shortcut an earlier run left behind")));
  EXPECT_EQ(customShortcutList().count(kOwnShortcutPath), 1);
  shell_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(hayamiru_->exitCode(), 0) << hayamiru_->output().toStdString();

  EXPECT_FALSE(customShortcutList().contains(kOwnShortcutPath));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("''"));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  // GNOME's settings daemon lets the key go when it has read the changed list.
  EXPECT_TRUE(otherProgramGets({kShift, kF5}, QStringLiteral("key Shift\\+F5")))
      << "the chord is still taken after the exit: " << other_->output().toStdString();
}

// A left press on Start or Stop gives the key back and takes it again: the same key, so GNOME's
// settings are not written at all.
TEST_F(GnomeDesktop, ALeftPressOnStartLeavesGnomesSettingsAsTheyAre) {
  settings_.writeHotKey(1, 6);  // Shift + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  DconfWrites writes;
  writes.sinceLastCall();
  shell_.clickInClient(kMainCaption, QPoint(25, 23), kButtonLeft);
  ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, 5000)) << "the click did not start it";
  EXPECT_TRUE(hayamiru_->waitFor(QStringLiteral("custom shortcut kept on \"Shift\\+F5\"")))
      << hayamiru_->output().toStdString();
  EXPECT_EQ(writes.customShortcutsSinceLastCall(), "");

  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  keyboard_.chord({kShift, kF5});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations() == 1; }, 5000))
      << hayamiru_->output().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 3000)) << "the chord did not stop it";
}

// Two copies at once, copies ended from their terminal (Ctrl+C, the terminal closed), killed
// and started again, and the rest closed: the key and GNOME's shortcut belong to the first
// copy, a second copy never writes GNOME's settings, and in the end nothing of the program's
// is left there.
TEST_F(GnomeDesktop, TheFirstCopyOwnsTheShortcutAndNoWayOfEndingLeavesItBehind) {
  const auto startSecondCopy = [&] {
    auto second = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env_);
    EXPECT_TRUE(second->waitFor(QStringLiteral("\"Shift\\+F5\" not taken")))
        << second->output().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindows() == 2; }, 10000));
    return second;
  };
  settings_.writeHotKey(1, 6);  // Shift + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  DconfWrites writes;
  writes.sinceLastCall();

  // The second copy with the same key is refused it without a word and writes nothing.
  std::unique_ptr<Program> second = startSecondCopy();
  EXPECT_EQ(writes.customShortcutsSinceLastCall(), "");
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("'<Shift>F5'"));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  keyboard_.chord({kShift, kF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations() == 1; }, 5000))
      << hayamiru_->output().toStdString();

  // Ctrl+C in the second copy's terminal: it ends as its close ends it, and the first copy's
  // key goes on working.
  second->signal(SIGINT);
  ASSERT_TRUE(second->waitForExit());
  EXPECT_EQ(second->exitCode(), 0) << second->output().toStdString();
  EXPECT_EQ(second->count(QStringLiteral("toggle command received|gnome: activated")), 0);
  EXPECT_EQ(writes.customShortcutsSinceLastCall(), "");
  QTest::qWait(1200);  // beyond the key's repeat delay: a new press
  keyboard_.chord({kShift, kF5});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations() == 2; }, 5000))
      << hayamiru_->output().toStdString();

  // The first copy killed: its shortcut stays, and its next start removes it at once, also
  // with no key chosen any more. The terminal of that start closed then ends it.
  hayamiru_->kill();
  ASSERT_TRUE(customShortcutList().contains(kOwnShortcutPath));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindows() == 0; }, 5000));
  settings_.writeHotKey(0, 0);
  ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
  EXPECT_TRUE(hayamiru_->waitFor(QStringLiteral("removed the shortcut an earlier run left behind")))
      << hayamiru_->output().toStdString();
  EXPECT_FALSE(customShortcutList().contains(kOwnShortcutPath));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("''"));
  hayamiru_->signal(SIGHUP);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(hayamiru_->exitCode(), 0) << hayamiru_->output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindows() == 0; }, 5000));

  // Two copies again; the terminal of the first one closed: its key is given back, and the
  // second copy, which never had it, does not take it.
  settings_.writeHotKey(1, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  second = startSecondCopy();
  hayamiru_->signal(SIGHUP);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(hayamiru_->exitCode(), 0) << hayamiru_->output().toStdString();
  EXPECT_FALSE(customShortcutList().contains(kOwnShortcutPath));
  shell_.activate(kOtherCaption);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kOtherCaption).focused; }, 5000));
  EXPECT_TRUE(otherProgramGets({kShift, kF5}, QStringLiteral("key Shift\\+F5")))
      << "the chord is still taken: " << other_->output().toStdString();

  // The rest closed as the user closes it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindows() == 1; }, 5000));
  shell_.close(kMainCaption);
  ASSERT_TRUE(second->waitForExit());
  EXPECT_EQ(second->exitCode(), 0) << second->output().toStdString();
  EXPECT_FALSE(customShortcutList().contains(kOwnShortcutPath));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("''"));
  EXPECT_EQ(second->count(QStringLiteral("toggle command received|gnome: activated")), 0);
}

// The uninstall script removes the shortcut a killed run left behind, and leaves the one of a
// copy that runs to that copy.
TEST_F(GnomeDesktop, UninstallRemovesTheShortcutOfAKilledRunOnly) {
  const auto uninstall = [] {
    QTemporaryDir prefix;  // nothing installed there: only what runs left behind goes
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(HAYAMIRU_UNINSTALL_SCRIPT), prefix.path()});
    EXPECT_TRUE(script.waitForFinished(30000));
    return QString::fromUtf8(script.readAll());
  };
  settings_.writeHotKey(1, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  const QString whileRunning = uninstall();
  EXPECT_FALSE(whileRunning.contains(QStringLiteral("GNOME shortcut")))
      << whileRunning.toStdString();
  EXPECT_TRUE(customShortcutList().contains(kOwnShortcutPath));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("'<Shift>F5'"));

  hayamiru_->kill();
  const QString afterKill = uninstall();
  EXPECT_TRUE(afterKill.contains(QStringLiteral("removed the GNOME shortcut")))
      << afterKill.toStdString();
  EXPECT_FALSE(customShortcutList().contains(kOwnShortcutPath));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("''"));
}

TEST_F(GnomeDesktop, MainWindowStaysAboveTheWindowTheUserWorksIn) {
  settings_.writeHotKey(0, 0);
  ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
  // The other window right over the stopwatch, then given the focus as a user's click would.
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram(main_.topLeft() - QPoint(40, 40)));
  shell_.activate(kOtherCaption);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kOtherCaption).focused; }, kPatience));

  const QStringList stack = shell_.stacking();
  const auto indexOf = [&](const QString& caption) {
    for (int i = 0; i < stack.size(); ++i) {
      if (stack[i].contains(caption)) {
        return i;
      }
    }
    return -1;
  };
  ASSERT_GE(indexOf(kOtherCaption), 0) << stack.join(u'|').toStdString();
  EXPECT_GT(indexOf(kMainCaption), indexOf(kOtherCaption)) << stack.join(u'|').toStdString();
  const QRect both = main_.united(shell_.window(kOtherCaption).frame);
  shell_.capture(both).save(screenshotPath(QStringLiteral("gnome-main-above-other.png")));
}

// The top bar, the task switcher and the dock show the program as its desktop entry names it,
// with its icon, whichever platform it runs on.
TEST_F(GnomeDesktop, TheWindowIsTheDesktopsKnownProgram) {
  for (const QString& platform : {QStringLiteral("xcb"), QStringLiteral("wayland")}) {
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    ASSERT_NO_FATAL_FAILURE(startHayamiru(env));
    EXPECT_EQ(shell_.eval(QStringLiteral("imports.gi.Shell.WindowTracker.get_default()."
                                         "get_window_app(%1).get_id()")
                              .arg(shell_.findWindow(kMainCaption))),
              QStringLiteral("io.github.hayamiru.Hayamiru.desktop"))
        << platform.toStdString();
    shell_.close(kMainCaption);
    ASSERT_TRUE(hayamiru_->waitForExit());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shell_.window(kMainCaption).frame.isEmpty(); }, kPatience));
  }
}

// The place a user left the stopwatch at: used at the next start and written back when moved.
// Natively on Wayland, where GNOME says nothing of a window's place, the stored place stays.
TEST_F(GnomeDesktop, TheStoredPlaceIsUsedAndTheMovedPlaceWrittenBack) {
  settings_.write(QStringLiteral("[System]\nForm1Top=300\nForm1Left=500\n"));
  ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
  EXPECT_EQ(main_.topLeft(), QPoint(500, 300));
  ASSERT_TRUE(shell_.moveTo(kMainCaption, {620, 410}));
  shell_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Top")), QStringLiteral("410"));
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Left")), QStringLiteral("620"));
}

TEST_F(GnomeDesktop, NativelyOnWaylandTheStoredPlaceIsKept) {
  settings_.write(QStringLiteral("[System]\nForm1Top=300\nForm1Left=500\n"));
  QProcessEnvironment env = env_;
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  ASSERT_NO_FATAL_FAILURE(startHayamiru(env));
  shell_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Top")), QStringLiteral("300"));
  EXPECT_EQ(settings_.value(QStringLiteral("Form1Left")), QStringLiteral("500"));
}

}  // namespace
}  // namespace hayamiru::desktop_tests

#include "gnome_desktop_test.moc"
