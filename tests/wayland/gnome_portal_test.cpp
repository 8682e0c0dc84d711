// The real Linux program on GNOME 48 and newer, whose desktop portal offers global shortcuts
// (with_gnome_session.sh --portal): GNOME asks the user in a dialog of its own ("Add Keyboard
// Shortcuts", gnome-control-center's) whether the program may have its key, and the test
// answers it as a user does, with a click of the compositor's pointer on the button where the
// screen shows it. The stopwatch's display and the texts of the program's hot-key dialog are
// read as a screen reader reads them (AT-SPI); keys are typed into the compositor while another
// program's window has the focus.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "accessibility_reader.h"
#include "gnome_session_test.h"

namespace hayamiru::desktop_tests {
namespace {

// GNOME's dialog, found by its program's id: its title is in the desktop's language.
const QString kGnomeDialog = QStringLiteral("org.gnome.Settings.GlobalShortcutsProvider");
const QString kAppId = QStringLiteral("io.github.hayamiru.Hayamiru");
const QString kBound =
    QStringLiteral("portal: start-stop-shift\\+f5 bound to \"[^\"]+\" \\(asked for SHIFT\\+F5\\)");
const QString kRegistered =
    QStringLiteral("portal: registered as io\\.github\\.hayamiru\\.Hayamiru");

class GnomePortal : public GnomeSession {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GnomeSession::SetUp());
    ASSERT_TRUE(reader_.connected()) << "no accessibility bus";
    // The program on the accessibility bus, as when a screen reader is on.
    env_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    settings_.writeHotKey(1, 6);  // Shift + F5
  }
  void TearDown() override {
    // A dialog a failed test left open would take the next test's answer.
    if (!shell_.window(kGnomeDialog).frame.isEmpty()) {
      shell_.close(kGnomeDialog);
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return shell_.window(kGnomeDialog).frame.isEmpty(); }, kPatience));
    }
    hayamiru_.reset();
    other_.reset();
    settings_.remove();
    // What the user confirmed in GNOME's dialog is forgotten: each test meets a desktop that
    // has never seen the program.
    const QString applications =
        gsettings({QStringLiteral("get"), kGlobalShortcuts, QStringLiteral("applications")});
    for (const auto& id :
         QRegularExpression(QStringLiteral("'([^']*)'")).globalMatch(applications)) {
      gsettings({QStringLiteral("reset"),
                 QStringLiteral("%1.application:/org/gnome/settings-daemon/global-shortcuts/%2/")
                     .arg(kGlobalShortcuts, id.captured(1)),
                 QStringLiteral("shortcuts")});
    }
    gsettings({QStringLiteral("reset"), kGlobalShortcuts, QStringLiteral("applications")});
    if (!desktopEntry_.isEmpty()) {
      QFile entry(desktopEntryPath());
      ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
      entry.write(desktopEntry_);
    }
  }

  static QString desktopEntryPath() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + kAppId +
           QStringLiteral(".desktop");
  }
  // As a program run from where it was built, never installed: no desktop entry of it.
  void removeDesktopEntry() {
    QFile entry(desktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    desktopEntry_ = entry.readAll();
    entry.close();
    ASSERT_TRUE(entry.remove());
  }

  // Starts the program and waits for GNOME's dialog asking for its key.
  void startUntilGnomeAsks() {
    ASSERT_NO_FATAL_FAILURE(launchHayamiru(env_));
    ASSERT_TRUE(shell_.waitForWindow(kGnomeDialog))
        << "GNOME did not ask: " << hayamiru_->output().toStdString();
  }

  // Clicks the button of GNOME's dialog whose caption is `caption`, where the screen shows it,
  // and waits until the dialog is gone.
  void answerGnome(const QString& caption) {
    std::optional<Accessible> button;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          button = reader_.findAnywhere([&](const Accessible& node) {
            return reader_.name(node) == caption && reader_.role(node).contains(u"button");
          });
          return button.has_value();
        },
        kPatience))
        << "no button " << caption.toStdString() << " on the accessibility bus";
    ASSERT_FALSE(reader_.extentsInWindow(*button).isEmpty());
    // Read once GNOME has given the dialog the focus: it may still be placing it before then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kGnomeDialog).focused; }, kPatience));
    shell_.capture(shell_.window(kGnomeDialog).frame)
        .save(screenshotPath(QStringLiteral("gnome-portal-dialog-%1.png").arg(caption)));
    // GTK tells the place from the corner of the window as the shell frames it, the shadow
    // GTK draws around it left out. Both are read again at each try: the dialog may still
    // grow to its contents, and GNOME place it again, after it first has the focus.
    QPoint at;
    shell_.click(
        kGnomeDialog,
        [&] {
          return at = shell_.window(kGnomeDialog).frame.topLeft() +
                      reader_.extentsInWindow(*button).center();
        },
        kButtonLeft);
    const auto place = [&](const QString& window) {
      const QRect frame = shell_.window(window).frame;
      return QStringLiteral("%1,%2 %3x%4")
          .arg(frame.x())
          .arg(frame.y())
          .arg(frame.width())
          .arg(frame.height())
          .toStdString();
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shell_.window(kGnomeDialog).frame.isEmpty(); }, kPatience))
        << "GNOME's dialog (" << place(kGnomeDialog) << ", the stopwatch at " << place(kMainCaption)
        << ", " << stopwatchAndDialog().toStdString() << ", stacked "
        << shell_.stacking().join(u'|').toStdString() << ") is still open after "
        << caption.toStdString() << " at " << at.x() << "," << at.y() << ": "
        << hayamiru_->output().toStdString();
  }

  // Whether the stopwatch's window is kept above the others, and whether GNOME's dialog is
  // stacked above it: "above,dialogOnTop".
  QString stopwatchAndDialog() {
    return shell_.eval(
        QStringLiteral(
            "(() => { const ws = global.display.sort_windows_by_stacking("
            "global.display.list_all_windows()); const main = ws.find(w => w.get_wm_class() === "
            "'hayamiru' && String(w.get_title()).startsWith(%1)); const dialog = ws.find(w => "
            "w.get_wm_class() === %2); if (!main) return 'no stopwatch'; return "
            "[main.is_above(), dialog ? ws.indexOf(dialog) > ws.indexOf(main) : "
            "'no dialog'].join(','); })()")
            .arg(jsString(kMainCaption), jsString(kGnomeDialog)));
  }

  // The program's object on the accessibility bus whose name begins with `name`.
  std::optional<Accessible> programObject(const QString& name) {
    return reader_.waitForObject(QStringLiteral("hayamiru"), name);
  }
  // The time the stopwatch shows, as "hh:nn:ss.zzz".
  QString displayed() {
    if (!displayObject_) {
      displayObject_ = programObject(QStringLiteral("経過時間"));
    }
    return displayObject_ ? reader_.text(*displayObject_) : QString();
  }
  // A running watch shows a later time at every tick (300 ms); a stopped one never.
  bool running() {
    const QString before = displayed();
    QTest::qWait(450);
    return displayed() != before;
  }
  // Waits until the display shows at least a second, as a user lets it run before the next
  // press.
  bool showsASecond() {
    return QTest::qWaitFor([&] { return !displayed().startsWith(QStringLiteral("00:00:00")); },
                           kPatience);
  }

  // Opens the program's hot-key dialog (a right press on the start button) and returns what it
  // says, every text of it in one.
  QString hotKeyDialogSays() {
    shell_.clickInClient(kMainCaption, QPoint(25, 23), kButtonRight);
    EXPECT_TRUE(shell_.waitForWindow(kDialogCaption)) << hayamiru_->output().toStdString();
    const std::optional<Accessible> dialog = programObject(kDialogCaption);
    EXPECT_TRUE(dialog) << "the hot-key dialog is not on the accessibility bus";
    const QString texts = dialog ? reader_.textsUnder(*dialog).join(u'\n') : QString();
    shell_.capture(shell_.window(kDialogCaption).frame)
        .save(screenshotPath(QStringLiteral("gnome-portal-hot-key-dialog.png")));
    shell_.close(kDialogCaption);
    return texts;
  }

  // Shift+F5 typed while the other program has the focus starts the watch, and a second press
  // stops it; the other program never sees the key.
  void keyStartsAndStops() {
    ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
    ASSERT_FALSE(running()) << displayed().toStdString();
    keyboard_.chord({kShift, kF5});
    ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, kPatience))
        << "the key did not start it: " << hayamiru_->output().toStdString();
    ASSERT_TRUE(showsASecond());
    keyboard_.chord({kShift, kF5});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, kPatience))
        << "the key did not stop it: " << hayamiru_->output().toStdString();
    EXPECT_EQ(other_->count(QStringLiteral("key Shift\\+F5")), 0);
    EXPECT_TRUE(shell_.window(kOtherCaption).focused);
  }

  static inline const QString kGlobalShortcuts =
      QStringLiteral("org.gnome.settings-daemon.global-shortcuts");
  AccessibilityBus reader_;
  std::optional<Accessible> displayObject_;
  QByteArray desktopEntry_;
};

const QRegularExpression kRegisteredText(QStringLiteral("「[^」]*F5[^」]*」.*登録されています"),
                                         QRegularExpression::DotMatchesEverythingOption);

TEST_F(GnomePortal, AddedInGnomesDialogTheKeyStartsAndStopsTheWatch) {
  ASSERT_NO_FATAL_FAILURE(startUntilGnomeAsks());
  // GNOME's question is not hidden under the stopwatch, which otherwise stays above all.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return stopwatchAndDialog() == QStringLiteral("false,true"); }, 5000))
      << stopwatchAndDialog().toStdString();
  ASSERT_NO_FATAL_FAILURE(answerGnome(QStringLiteral("Add")));
  EXPECT_TRUE(hayamiru_->waitFor(kRegistered)) << hayamiru_->output().toStdString();
  EXPECT_TRUE(hayamiru_->waitFor(kBound)) << hayamiru_->output().toStdString();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return stopwatchAndDialog().startsWith(QStringLiteral("true,")); }, 5000))
      << "not kept above again: " << stopwatchAndDialog().toStdString();

  ASSERT_NO_FATAL_FAILURE(keyStartsAndStops());
  const QString says = hotKeyDialogSays();
  EXPECT_TRUE(kRegisteredText.match(says).hasMatch()) << says.toStdString();
}

TEST_F(GnomePortal, CancelledInGnomesDialogTheKeyStaysTheFocusedPrograms) {
  ASSERT_NO_FATAL_FAILURE(startUntilGnomeAsks());
  ASSERT_NO_FATAL_FAILURE(answerGnome(QStringLiteral("Cancel")));
  // GNOME answers a cancelled confirmation as it answers a failure: nothing bound.
  EXPECT_TRUE(hayamiru_->waitFor(
      QStringLiteral("portal: start-stop-shift\\+f5 not bound: the desktop bound nothing")))
      << hayamiru_->output().toStdString();

  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  // The other program takes keys (another chord reaches it), and Shift+F5 is one of them.
  ASSERT_TRUE(otherProgramGets({kShift, kF6}, QStringLiteral("key Shift\\+F6")))
      << other_->output().toStdString();
  keyboard_.chord({kShift, kF5});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Shift\\+F5")))
      << other_->output().toStdString() << "\nGNOME's record: "
      << gsettings({QStringLiteral("get"), kGlobalShortcuts, QStringLiteral("applications")})
             .toStdString();
  EXPECT_FALSE(running()) << displayed().toStdString();
  EXPECT_EQ(displayed(), QStringLiteral("00:00:00.000"));
  const QString says = hotKeyDialogSays();
  EXPECT_TRUE(says.contains(QStringLiteral("登録しませんでした。確認画面で追加が取り消されたか")))
      << says.toStdString();
}

TEST_F(GnomePortal, AfterARestartGnomeDoesNotAskAgainAndTheKeyWorks) {
  ASSERT_NO_FATAL_FAILURE(startUntilGnomeAsks());
  ASSERT_NO_FATAL_FAILURE(answerGnome(QStringLiteral("Add")));
  ASSERT_TRUE(hayamiru_->waitFor(kBound)) << hayamiru_->output().toStdString();
  shell_.close(kMainCaption);
  ASSERT_TRUE(hayamiru_->waitForExit());
  displayObject_.reset();

  ASSERT_NO_FATAL_FAILURE(launchHayamiru(env_));
  ASSERT_TRUE(hayamiru_->waitFor(kBound)) << hayamiru_->output().toStdString();
  EXPECT_TRUE(shell_.window(kGnomeDialog).frame.isEmpty()) << "GNOME asked again";
  ASSERT_NO_FATAL_FAILURE(keyStartsAndStops());
}

TEST_F(GnomePortal, RunWithoutAnInstalledDesktopEntryTheKeyIsStillAdded) {
  ASSERT_NO_FATAL_FAILURE(removeDesktopEntry());
  ASSERT_NO_FATAL_FAILURE(startUntilGnomeAsks());
  ASSERT_NO_FATAL_FAILURE(answerGnome(QStringLiteral("Add")));
  EXPECT_TRUE(hayamiru_->waitFor(kRegistered)) << hayamiru_->output().toStdString();
  EXPECT_TRUE(hayamiru_->waitFor(kBound)) << hayamiru_->output().toStdString();
  ASSERT_NO_FATAL_FAILURE(keyStartsAndStops());
}

}  // namespace
}  // namespace hayamiru::desktop_tests
