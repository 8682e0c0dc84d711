// The portal hot key against a stand-in portal (fake_portal.cpp) on a private session bus,
// which the test's runner (dbus-run-session) starts and ends.

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include "hayamiru/core/hot_key_tables.h"
#include "hot_key/instructions.h"
#include "hot_key/portal_hot_keys.h"
#include "program_support.h"
#include "qt_application_impl.h"
#include "support/fake_clocks.h"

namespace hayamiru::tests {
namespace {

using core::kModAlt;
constexpr unsigned kF5 = 0x74;
const QString kAltF5Id = QStringLiteral("start-stop-alt+f5");
using State = qt::HotKeyStatus::State;

class Portal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    portal_.start(QStringLiteral(HAYAMIRU_FAKE_PORTAL), QStringList());
    ASSERT_TRUE(portal_.waitForReadyRead(5000));
    ASSERT_EQ(portal_.readLine().trimmed(), QByteArray("ready"));
  }
  void TearDown() override {
    portal_.terminate();
    portal_.waitForFinished();
  }

  QVariant control(const char* method, const QVariant& argument = {}) {
    QDBusInterface control(QStringLiteral("org.freedesktop.portal.Desktop"),
                           QStringLiteral("/hayamiru/test"),
                           QStringLiteral("org.hayamiru.test.FakePortal"));
    const QDBusMessage reply = argument.isValid()
                                   ? control.call(QString::fromLatin1(method), argument)
                                   : control.call(QString::fromLatin1(method));
    EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0);
  }
  QStringList log() { return control("Log").toStringList(); }
  bool waitForLog(const QString& start) {
    return QTest::qWaitFor(
        [&] { return !log().filter(QRegularExpression(QStringLiteral("^") + start)).isEmpty(); },
        3000);
  }
  void activate(const QString& id) { control("Activate", id); }
  static bool waitForStatus(const qt::PortalHotKeys& hotKeys, State state) {
    return QTest::qWaitFor([&] { return hotKeys.status().state == state; }, 3000);
  }

  QProcess portal_;
};

TEST_F(Portal, BindsTheChosenKeyOnceAndHandsOnItsPresses) {
  auto hotKeys = std::make_unique<qt::PortalHotKeys>(QDBusConnection::sessionBus());
  int presses = 0;
  auto grab = hotKeys->grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_NE(grab, nullptr);
  ASSERT_TRUE(waitForStatus(*hotKeys, State::Working));
  EXPECT_EQ(hotKeys->status().trigger, QStringLiteral("Alt+F5"));
  // Handed over in CreateSession too, for desktops that read it only there.
  EXPECT_EQ(log()
                .filter(QRegularExpression(
                    QStringLiteral("^CreateSession .* start-stop-alt\\+f5 ALT\\+F5$")))
                .size(),
            1)
      << log().join(u'\n').toStdString();
  const QStringList binds = log().filter(QStringLiteral("BindShortcuts"));
  ASSERT_EQ(binds.size(), 1);
  EXPECT_TRUE(binds[0].endsWith(
      QStringLiteral(" start-stop-alt+f5 ALT+F5 ストップウォッチのスタート/ストップ")))
      << binds[0].toStdString();

  activate(kAltF5Id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 3000));
  activate(QStringLiteral("start-stop-f5"));
  QTest::qWait(100);
  EXPECT_EQ(presses, 1);

  // The next start finds the shortcut known to the desktop and asks for no binding, which
  // on some desktops opens their settings every time.
  grab.reset();
  hotKeys = std::make_unique<qt::PortalHotKeys>(QDBusConnection::sessionBus());
  grab = hotKeys->grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(*hotKeys, State::Working));
  EXPECT_EQ(log().filter(QStringLiteral("ListShortcuts")).size(), 2);
  EXPECT_EQ(log().filter(QStringLiteral("BindShortcuts")).size(), 1);
  activate(kAltF5Id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, 3000));
}

TEST_F(Portal, GivenBackItClosesItsSessionUnlessTakenStraightBack) {
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  int first = 0;
  int second = 0;
  auto grab = hotKeys.grab(kModAlt, kF5, [&] { ++first; });
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));

  // What every press on the start button does: give the key back and take it again.
  grab.reset();
  grab = hotKeys.grab(kModAlt, kF5, [&] { ++second; });
  QTest::qWait(100);
  EXPECT_EQ(log().filter(QStringLiteral("CreateSession")).size(), 1);  // no new question
  EXPECT_TRUE(log().filter(QStringLiteral("Close")).isEmpty());
  activate(kAltF5Id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return second == 1; }, 3000));
  EXPECT_EQ(first, 0);

  grab.reset();
  ASSERT_TRUE(waitForLog(QStringLiteral("Close ")));
  activate(kAltF5Id);
  QTest::qWait(100);
  EXPECT_EQ(second, 1);

  // Another combination is another shortcut in a session of its own.
  const auto other = hotKeys.grab(0, kF5, [] {});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return log().filter(QStringLiteral("CreateSession")).size() == 2; }, 3000));
}

// What the desktop answers, and what the dialog then tells the user.
struct AnswerCase {
  const char* name;
  uint answer;           // the response code of the binding
  bool bindsAnyway;      // the desktop binds, and says so in the answer, whatever the code
  const char* assigned;  // the keys the desktop assigns ("" the asked ones, "-" none)
  State state;
  const char* trigger;
  const char* textPart;  // in the dialog's instruction text
  bool fires;
};

void PrintTo(const AnswerCase& answer, std::ostream* out) {
  *out << answer.name;
}

class PortalAnswers : public Portal, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PortalAnswers, AreTakenFromWhatThePortalReports) {
  const AnswerCase& c = GetParam();
  control("SetAnswer", QVariant::fromValue(c.answer));
  control("SetBindsAnyway", c.bindsAnyway);
  control("SetTrigger", QString::fromUtf8(c.assigned));
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  int changes = 0;
  hotKeys.onStatusChanged = [&] { ++changes; };
  int presses = 0;
  const auto grab = hotKeys.grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(hotKeys, c.state)) << int(hotKeys.status().state);
  EXPECT_EQ(hotKeys.status().trigger, QString::fromUtf8(c.trigger));
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes >= 1; }, 1000));
  const std::string text =
      qt::hotKeyInstructionTextFor(qt::HotKeyMechanism::Portal, hotKeys.status());
  EXPECT_NE(text.find(c.textPart), std::string::npos) << text;

  activate(kAltF5Id);
  QTest::qWait(150);
  EXPECT_EQ(presses, c.fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Portal, PortalAnswers,
    ::testing::Values(
        AnswerCase{"AskedKeys", 0, false, "", State::Working, "Alt+F5", "「Alt+F5」として登録",
                   true},
        // GNOME 48 binds what the user added and may answer 2 all the same.
        AnswerCase{"BoundDespiteTheCode", 2, true, "", State::Working, "Alt+F5",
                   "「Alt+F5」として登録", true},
        AnswerCase{"OtherKeys", 0, false, "Ctrl+F9", State::OtherTrigger, "Ctrl+F9",
                   "選んだキーではなく「Ctrl+F9」", true},
        AnswerCase{"NoKeys", 0, false, "-", State::NoTrigger, "", "hayamiru --toggle", true},
        AnswerCase{"Declined", 1, false, "", State::Declined, "",
                   "確認画面でショートカットの追加が取り消された", false},
        // GNOME 48 answers a cancelled confirmation as it answers a failure.
        AnswerCase{"Failed", 2, false, "", State::Refused, "",
                   "確認画面で追加が取り消されたか、デスクトップが受け付けなかった", false}),
    [](const auto& answer) { return std::string(answer.param.name); });

TEST_F(Portal, KeysChangedInTheDesktopsSettingsAreFollowed) {
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  control("ChangeTrigger", QStringLiteral("Shift+F7"));
  ASSERT_TRUE(waitForStatus(hotKeys, State::OtherTrigger));
  EXPECT_EQ(hotKeys.status().trigger, QStringLiteral("Shift+F7"));
  control("ChangeTrigger", QStringLiteral("Alt+F5"));
  EXPECT_TRUE(waitForStatus(hotKeys, State::Working));
}

TEST_F(Portal, PortalLeavingIsReported) {
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  int changes = 0;
  hotKeys.onStatusChanged = [&] { ++changes; };
  portal_.terminate();
  portal_.waitForFinished();
  ASSERT_TRUE(waitForStatus(hotKeys, State::Unavailable));
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 1000));
  EXPECT_NE(qt::hotKeyInstructionTextFor(qt::HotKeyMechanism::Portal, hotKeys.status())
                .find("hayamiru --toggle"),
            std::string::npos);
}

TEST_F(Portal, HeldShortcutTogglesOnce) {
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  int presses = 0;
  const auto grab = hotKeys.grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  activate(kAltF5Id);  // pressed and let go
  ASSERT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 3000));
  // Pressed and held: a desktop repeats Activated while the keys stay down.
  control("Hold", kAltF5Id);
  control("Hold", kAltF5Id);
  control("Hold", kAltF5Id);
  QTest::qWait(150);
  EXPECT_EQ(presses, 2);
  activate(kAltF5Id);  // still held (one more repeat), then let go
  QTest::qWait(150);
  EXPECT_EQ(presses, 2);
  activate(kAltF5Id);  // a new press
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 3; }, 3000));
}

// What a person does with the keys, as a desktop passes it on.
struct KeyStep {
  std::int64_t afterMs;        // since the step before
  const char* action;          // "tap" (press and let go), "press", "repeat" (while held), "let go"
  int pressesWithReleases;     // handed on so far, from a desktop that sends Deactivated
  int pressesWithoutReleases;  // and from one that never does
};

class PortalReleases : public Portal, public ::testing::WithParamInterface<bool> {};

TEST_P(PortalReleases, APressTogglesOnceWhetherOrNotTheDesktopSaysTheKeysWereLetGo) {
  const bool releases = GetParam();
  control("SetReleases", releases);
  FakeMonotonicClock clock(50'000);
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus(), &clock);
  int presses = 0;
  const auto grab = hotKeys.grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  const KeyStep steps[] = {
      {0, "tap", 1, 1},
      {1000, "press", 2, 2},
      {600, "repeat", 2, 2},  // the keyboard's pause before a held key repeats
      {40, "repeat", 2, 2},
      {40, "repeat", 2, 2},
      {100, "let go", 2, 2},
      {1000, "tap", 3, 3},
      {2000, "tap", 4, 4},
      // A second press soon after the first is told from a repeat only by its release.
      {300, "tap", 5, 4},
      {1000, "press", 6, 5},
      {5000, "let go", 6, 5},  // held long without repeats
      {100, "tap", 7, 6},
  };
  int number = 0;
  for (const KeyStep& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << ++number << ": " << step.action);
    clock.advance(step.afterMs);
    const std::string action = step.action;
    if (action == "tap") {
      activate(kAltF5Id);
    } else if (action == "let go") {
      control("Release", kAltF5Id);
    } else {
      control("Hold", kAltF5Id);
    }
    const int expected = releases ? step.pressesWithReleases : step.pressesWithoutReleases;
    // The portal's signals come before its answer to the next call, and wait in the event
    // queue until then.
    log();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses >= expected; }, 3000));
    EXPECT_EQ(presses, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Portal, PortalReleases, ::testing::Bool(), [](const auto& releases) {
  return std::string(releases.param ? "SendsDeactivated" : "NeverSendsDeactivated");
});

TEST_F(Portal, WithoutAPortalTheGrabIsHarmlessAndSilent) {
  portal_.terminate();
  portal_.waitForFinished();
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  auto grab = hotKeys.grab(kModAlt, kF5, [] { ADD_FAILURE() << "pressed without a portal"; });
  EXPECT_NE(grab, nullptr);
  QTest::qWait(200);
  grab.reset();
  QTest::qWait(50);
}

TEST_F(Portal, ProgramChoosesThePortalOnlyWhereItOffersGlobalShortcuts) {
  static int argc = 1;
  static char name[] = "hayamiru";
  static char* argv[] = {name, nullptr};
  {
    const qt::QtApplication app(argc, argv);
    EXPECT_EQ(app.hotKeyInstructionText(),
              qt::hotKeyInstructionTextFor(qt::HotKeyMechanism::Portal));
  }
  portal_.terminate();
  portal_.waitForFinished();
  const qt::QtApplication app(argc, argv);
  EXPECT_EQ(app.hotKeyInstructionText(), qt::hotKeyInstructionTextFor(qt::HotKeyMechanism::None));
}

// The whole program on a platform other than X11 with the portal on the session bus.
TEST_F(Portal, ProgramTakesItsHotKeyThroughThePortal) {
  const PrivateConfigHome config;
  const PrivateDataHome data;
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hayamiru.Hayamiru"));
  static int argc = 1;
  static char name[] = "hayamiru";
  static char* argv[] = {name, nullptr};
  qt::QtApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QString());
  const ErrorBoxes errors;
  EXPECT_EQ(app.hotKeyInstructionText(), qt::hotKeyInstructionTextFor(qt::HotKeyMechanism::Portal));
  writeSettingsOf(app, "[System]\r\nKey2AddNumber=3\r\nKey2Number=6\r\n");
  const int code = runScripted(app, [&](QWidget* main) {
    EXPECT_TRUE(waitForLog(QStringLiteral("BindShortcuts .* ALT\\+F5")));
    QTest::qWait(100);
    activate(kAltF5Id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return availabilityOf(main) == "-E--"; }, 3000));
    main->close();
  });
  EXPECT_EQ(code, 0);
  const QStringList calls = log();
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.first(), QStringLiteral("Register io.github.hayamiru.Hayamiru"));
  // The portal takes the id only before the program's other calls: they wait for its answer.
  EXPECT_FALSE(calls.contains(QStringLiteral("Register too late")))
      << calls.join(u'\n').toStdString();
  EXPECT_TRUE(waitForLog(QStringLiteral("Close ")));  // given back at the end
  EXPECT_TRUE(errors.shown.empty());
}

// A desktop that cannot name the program refuses its shortcut and tells only its own log why;
// the program hears why from the registration and tells the user.
TEST_F(Portal, ARefusedRegistrationIsTheReasonGivenForARefusedShortcut) {
  // An entry the program did not write: the portal's answer stands at once.
  const PrivateDataHome data;
  ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("applications")));
  QFile entry(data.path() + QStringLiteral("/applications/io.github.hayamiru.Hayamiru.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.write("[Desktop Entry]\nType=Application\nName=Hayamiru\nExec=hayamiru\n");
  entry.close();
  control("RefuseRegistration",
          QStringLiteral("App info not found for 'io.github.hayamiru.Hayamiru'"));
  control("SetAnswer", QVariant::fromValue(2u));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hayamiru.Hayamiru"));
  qt::PortalHotKeys hotKeys(QDBusConnection::sessionBus());
  QGuiApplication::setDesktopFileName(QString());
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Refused));
  EXPECT_EQ(hotKeys.status().reason,
            QStringLiteral("Could not register app ID: App info not found for "
                           "'io.github.hayamiru.Hayamiru'"));
  const std::string text =
      qt::hotKeyInstructionTextFor(qt::HotKeyMechanism::Portal, hotKeys.status());
  EXPECT_NE(text.find("(理由: Could not register app ID: App info not found"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace hayamiru::tests
