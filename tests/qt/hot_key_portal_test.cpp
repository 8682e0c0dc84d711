// The portal hot key against a stand-in portal (fake_portal.cpp) on a private session bus,
// which the test's runner (dbus-run-session) starts and ends.

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "hayamiru/core/hot_key_instructions.h"
#include "hayamiru/core/hot_key_tables.h"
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
    ASSERT_NO_FATAL_FAILURE(startPortal({}));
  }
  void TearDown() override {
    portal_.terminate();
    portal_.waitForFinished();
  }
  void startPortal(const QStringList& arguments) {
    portal_.terminate();
    portal_.waitForFinished();
    portal_.start(QStringLiteral(HAYAMIRU_FAKE_PORTAL), arguments);
    ASSERT_TRUE(portal_.waitForReadyRead(5000));
    ASSERT_EQ(portal_.readLine().trimmed(), QByteArray("ready"));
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
  auto hotKeys = std::make_unique<qt::PortalHotKeys>();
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
  hotKeys = std::make_unique<qt::PortalHotKeys>();
  grab = hotKeys->grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(*hotKeys, State::Working));
  EXPECT_EQ(log().filter(QStringLiteral("ListShortcuts")).size(), 2);
  EXPECT_EQ(log().filter(QStringLiteral("BindShortcuts")).size(), 1);
  activate(kAltF5Id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, 3000));
}

TEST_F(Portal, GivenBackItClosesItsSessionUnlessTakenStraightBack) {
  qt::PortalHotKeys hotKeys;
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
  qt::PortalHotKeys hotKeys;
  int changes = 0;
  hotKeys.onStatusChanged = [&] { ++changes; };
  int presses = 0;
  const auto grab = hotKeys.grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(hotKeys, c.state)) << int(hotKeys.status().state);
  EXPECT_EQ(hotKeys.status().trigger, QString::fromUtf8(c.trigger));
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes >= 1; }, 1000));
  const std::string text =
      core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal, hotKeys.status().utf8());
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
  qt::PortalHotKeys hotKeys;
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  control("ChangeTrigger", QStringLiteral("Shift+F7"));
  ASSERT_TRUE(waitForStatus(hotKeys, State::OtherTrigger));
  EXPECT_EQ(hotKeys.status().trigger, QStringLiteral("Shift+F7"));
  control("ChangeTrigger", QStringLiteral("Alt+F5"));
  EXPECT_TRUE(waitForStatus(hotKeys, State::Working));
}

TEST_F(Portal, PortalLeavingIsReported) {
  qt::PortalHotKeys hotKeys;
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  int changes = 0;
  hotKeys.onStatusChanged = [&] { ++changes; };
  portal_.terminate();
  portal_.waitForFinished();
  ASSERT_TRUE(waitForStatus(hotKeys, State::Unavailable));
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 1000));
  EXPECT_NE(core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal, hotKeys.status().utf8())
                .find("hayamiru --toggle"),
            std::string::npos);
}

TEST_F(Portal, HeldShortcutTogglesOnce) {
  qt::PortalHotKeys hotKeys;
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
  qt::PortalHotKeys hotKeys(&clock);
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
  qt::PortalHotKeys hotKeys;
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
              core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal));
  }
  portal_.terminate();
  portal_.waitForFinished();
  const qt::QtApplication app(argc, argv);
  EXPECT_EQ(app.hotKeyInstructionText(),
            core::hotKeyInstructionTextFor(core::HotKeyMechanism::None));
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
  EXPECT_EQ(app.hotKeyInstructionText(),
            core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal));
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
  qt::PortalHotKeys hotKeys;
  QGuiApplication::setDesktopFileName(QString());
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Refused));
  EXPECT_EQ(hotKeys.status().reason,
            QStringLiteral("Could not register app ID: App info not found for "
                           "'io.github.hayamiru.Hayamiru'"));
  const std::string text =
      core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal, hotKeys.status().utf8());
  EXPECT_NE(text.find("(理由: Could not register app ID: App info not found"), std::string::npos)
      << text;
}

// The program's id, with an entry of it installed as the portal wants one.
class PortalWithId : public Portal {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Portal::SetUp());
    ASSERT_TRUE(QDir(data_.path()).mkpath(QStringLiteral("applications")));
    QFile entry(data_.path() + QStringLiteral("/applications/io.github.hayamiru.Hayamiru.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Hayamiru\nExec=hayamiru\n");
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hayamiru.Hayamiru"));
  }
  void TearDown() override {
    QGuiApplication::setDesktopFileName(QString());
    Portal::TearDown();
  }
  const PrivateDataHome data_;
};

// Qt 6.11 calls the portal on the program's shared bus connection while the application
// object is made, before the program could make itself known; a portal that requires an id
// (1.21 and later) then refuses every session on that connection.
TEST_F(PortalWithId, CallsOnTheSharedConnectionBeforehandDoNotCostTheProgramItsId) {
  control("RequireAppId", true);
  QDBusConnection shared = QDBusConnection::sessionBus();
  shared.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                             QStringLiteral("/org/freedesktop/portal/desktop"),
                                             QStringLiteral("org.freedesktop.portal.Settings"),
                                             QStringLiteral("ReadAll")));
  qt::PortalHotKeys hotKeys;
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working))
      << int(hotKeys.status().state) << " " << hotKeys.status().reason.toStdString() << "\n"
      << log().join(u'\n').toStdString();
  EXPECT_FALSE(log().contains(QStringLiteral("Register too late")));
}

// Started from the desktop's menu, the portal may know the program before it asks: its
// "already associated" means the id is known, and KDE's registry is told that id.
TEST_F(PortalWithId, AnIdThePortalKnewAlreadyCountsAsTaken) {
  ASSERT_NO_FATAL_FAILURE(startPortal({QStringLiteral("--kglobalaccel"), QStringLiteral("0")}));
  control("KnowEveryone", true);
  qt::PortalHotKeys hotKeys;
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working)) << log().join(u'\n').toStdString();
  EXPECT_TRUE(log().contains(
      QStringLiteral("kglobalaccel doRegister io.github.hayamiru.Hayamiru start-stop-alt+f5")))
      << log().join(u'\n').toStdString();
  EXPECT_TRUE(log().filter(QStringLiteral("token_")).isEmpty()) << log().join(u'\n').toStdString();
}

// A portal that cannot name the program refuses its sessions: a refusal, with its reason,
// never "stopped answering"; and once the portal can name it, the key is bound without a
// second start.
TEST_F(PortalWithId, ARefusedIdIsTheReasonAndTheKeyIsBoundOnceThePortalTakesIt) {
  control("RequireAppId", true);
  control("RefuseRegistration",
          QStringLiteral("App info not found for 'io.github.hayamiru.Hayamiru'"));
  qt::PortalHotKeys hotKeys;
  int presses = 0;
  const auto grab = hotKeys.grab(kModAlt, kF5, [&] { ++presses; });
  ASSERT_TRUE(waitForStatus(hotKeys, State::Refused)) << int(hotKeys.status().state);
  EXPECT_TRUE(hotKeys.status().reason.contains(QStringLiteral("App info not found")))
      << hotKeys.status().reason.toStdString();
  EXPECT_TRUE(hotKeys.status().reason.contains(QStringLiteral("An app id is required")))
      << hotKeys.status().reason.toStdString();
  const std::string text =
      core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal, hotKeys.status().utf8());
  EXPECT_NE(text.find("受け付けませんでした(理由: Could not register app ID: App info not found"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("起動し直さなくても"), std::string::npos) << text;
  EXPECT_EQ(text.find("応答しなくなった"), std::string::npos) << text;

  control("RefuseRegistration", QString());  // the desktop finds the entry now
  ASSERT_TRUE(QTest::qWaitFor([&] { return hotKeys.status().state == State::Working; }, 10000))
      << int(hotKeys.status().state) << "\n"
      << log().join(u'\n').toStdString();
  activate(kAltF5Id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 3000));
  QTest::qWait(200);
  EXPECT_EQ(presses, 1);
}

// A session given back while the portal is still making it is closed once made: none is left
// open to fire a key a second time.
TEST_F(Portal, ASessionGivenBackWhileBeingMadeIsClosedOnceMade) {
  control("SetCreateDelay", QVariant::fromValue(500u));
  qt::PortalHotKeys hotKeys;
  auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(waitForLog(QStringLiteral("CreateSession /")));
  grab.reset();
  grab = hotKeys.grab(0, kF5, [] {});
  ASSERT_TRUE(waitForStatus(hotKeys, State::Working));
  QStringList created;
  for (const QString& line : log().filter(QRegularExpression(QStringLiteral("^CreateSession /")))) {
    created << line.section(u' ', 1, 1);
  }
  ASSERT_EQ(created.size(), 2) << log().join(u'\n').toStdString();
  EXPECT_TRUE(waitForLog(QStringLiteral("Close ") + QRegularExpression::escape(created[0])))
      << log().join(u'\n').toStdString();
  EXPECT_FALSE(log().contains(QStringLiteral("Close ") + created[1]));
}

// KDE's registry is asked without holding up the window: with a registry that answers each
// call late, the event loop keeps turning meanwhile.
TEST_F(PortalWithId, ASlowKdeRegistryDoesNotHoldUpTheWindow) {
  constexpr int kLateMs = 700;  // within the program's patience with the registry
  ASSERT_NO_FATAL_FAILURE(
      startPortal({QStringLiteral("--kglobalaccel"), QString::number(kLateMs)}));
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longestGap = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(20);
  qt::PortalHotKeys hotKeys;
  const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return hotKeys.status().state == State::Working; }, 15000))
      << log().join(u'\n').toStdString();
  EXPECT_GE(log().filter(QStringLiteral("kglobalaccel ")).size(), 3)
      << log().join(u'\n').toStdString();
  // Held up, it would stand still for a whole answer at least; a busy machine's pauses are
  // shorter.
  EXPECT_LT(longestGap, kLateMs * 3 / 4)
      << "the event loop stood still for " << longestGap << " ms";
}

// While the desktop asks its user about the key (GNOME's "Add Keyboard Shortcuts"), the
// stopwatch is not kept above it; once answered, it is kept on top again.
TEST_F(PortalWithId, TheStopwatchLetsTheDesktopsQuestionBeSeen) {
  const PrivateConfigHome config;
  control("SetBindDelay", QVariant::fromValue(1500u));
  static int argc = 1;
  static char name[] = "hayamiru";
  static char* argv[] = {name, nullptr};
  qt::QtApplication app(argc, argv);
  const ErrorBoxes errors;
  writeSettingsOf(app, "[System]\r\nKey2AddNumber=3\r\nKey2Number=6\r\n");
  const int code = runScripted(app, [&](QWidget* main) {
    const auto onTop = [&] { return main->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    EXPECT_TRUE(waitForLog(QStringLiteral("BindShortcuts ")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !onTop(); }, 1000)) << "kept above the question";
    EXPECT_TRUE(app.hotKeys().desktopAsks());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app.hotKeys().status().state == State::Working; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(onTop, 1000)) << "not kept on top after the answer";
    main->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(errors.shown.empty());
}

// What a running copy of the program holds stays its own: a second copy does not take the
// combination, asks the desktop nothing for it and leaves the first copy's record in KDE's
// registry as it is; a record no running copy holds is a leftover and goes. At the end the
// copy's own action leaves KDE's registry.
TEST_F(PortalWithId, ACombinationAnotherRunningCopyHoldsStaysItsOwn) {
  ASSERT_NO_FATAL_FAILURE(startPortal({QStringLiteral("--kglobalaccel"), QStringLiteral("0")}));
  QDBusConnection otherCopy =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other-copy"));
  ASSERT_TRUE(otherCopy.registerService(
      QStringLiteral("io.github.hayamiru.Hayamiru.HotKey.hayamiru_shift_f5")));
  const auto enter = [](const QString& action,
                        const QString& component = QStringLiteral("io.github.hayamiru.Hayamiru")) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("doRegister"));
    call << QStringList{component, action, QString(), QString()};
    QDBusConnection::sessionBus().call(call);
  };
  enter(QStringLiteral("start-stop-shift+f5"));  // the other copy's
  enter(QStringLiteral("start-stop-ctrl+f5"));   // left by a copy that has ended
  // Left by a copy on a portal without a registry of programs (Plasma 5.27), whose KDE back
  // end names the record after the session.
  enter(QStringLiteral("start-stop-ctrl+f9"), QStringLiteral("hayamiru_ctrl_f9"));

  {
    qt::PortalHotKeys hotKeys;
    const auto taken = hotKeys.grab(core::kModShift, kF5, [] { ADD_FAILURE() << "fired"; });
    ASSERT_TRUE(waitForStatus(hotKeys, State::Taken));
    EXPECT_EQ(hotKeys.status().trigger, QStringLiteral("Shift+F5"));
    EXPECT_TRUE(log().filter(QStringLiteral("CreateSession")).isEmpty())
        << log().join(u'\n').toStdString();
    EXPECT_TRUE(log().filter(QStringLiteral("shift+f5")).size() == 1)  // the test's own entry
        << log().join(u'\n').toStdString();
    const std::string text =
        core::hotKeyInstructionTextFor(core::HotKeyMechanism::Portal, hotKeys.status().utf8());
    EXPECT_NE(text.find("起動中の別のハヤミルが使っている"), std::string::npos) << text;

    const auto grab = hotKeys.grab(kModAlt, kF5, [] {});
    ASSERT_TRUE(waitForStatus(hotKeys, State::Working)) << log().join(u'\n').toStdString();
    const QStringList calls = log();
    EXPECT_TRUE(calls.contains(
        QStringLiteral("kglobalaccel unRegister io.github.hayamiru.Hayamiru start-stop-ctrl+f5")))
        << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls.contains(
        QStringLiteral("kglobalaccel unRegister hayamiru_ctrl_f9 start-stop-ctrl+f9")))
        << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls
                    .filter(QStringLiteral("unRegister io.github.hayamiru.Hayamiru "
                                           "start-stop-shift+f5"))
                    .isEmpty())
        << calls.join(u'\n').toStdString();
  }
  EXPECT_TRUE(log().contains(
      QStringLiteral("kglobalaccel unRegister io.github.hayamiru.Hayamiru start-stop-alt+f5")))
      << log().join(u'\n').toStdString();
  QDBusConnection::disconnectFromBus(QStringLiteral("other-copy"));
}

}  // namespace
}  // namespace hayamiru::tests
