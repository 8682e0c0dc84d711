// The real Linux program on a real GNOME desktop: GNOME Shell as a headless Wayland compositor
// with XWayland, and GNOME's settings daemon, which runs custom shortcuts
// (with_gnome_session.sh makes the session). GNOME 47 and older offer no global shortcuts
// portal: the program's hot key becomes a GNOME custom shortcut of its own. Keys are typed into
// the compositor through its remote-desktop interface while another program's window has the
// focus, the pointer is the compositor's own virtual device; the shell reports where the
// windows are and in which order they stack, and its screenshots show the stopwatch (a running
// watch changes its display between two pictures, a stopped one does not).

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRect>
#include <initializer_list>
#include <memory>

#include "desktop_test_support.h"

namespace hayamiru::desktop_tests {
namespace {

// X keysyms, as the remote-desktop interface takes keys.
constexpr unsigned kShift = 0xffe1;
constexpr unsigned kAlt = 0xffe9;
constexpr unsigned kF5 = 0xffc2;
constexpr unsigned kF6 = 0xffc3;
constexpr unsigned kF9 = 0xffc6;
// Clutter's pointer buttons.
constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 3;

// The program's own path in GNOME's custom shortcuts.
const QString kOwnShortcutPath =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/hayamiru/");

// A method call on the session bus, without the introspection an interface object would make.
QDBusMessage callBus(const QString& service, const QString& path, const QString& interface,
                     const QString& method, const QVariantList& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

QString jsString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

struct WindowInfo {
  QRect frame;
  QPoint client;  // where the window's own area begins, inside GNOME's title bar and border
  bool focused = false;
};

// The shell, through the Eval interface the session's extension opened.
class Shell {
 public:
  // Runs `expression` in the shell and returns its value as text.
  QString eval(const QString& expression) {
    const QDBusMessage reply =
        callBus(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"), {expression});
    const QVariantList values = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || values.size() != 2 || !values[0].toBool()) {
      ADD_FAILURE() << "Eval " << expression.toStdString() << ": "
                    << (values.size() == 2 ? values[1].toString().toStdString()
                                           : reply.errorMessage().toStdString());
      return {};
    }
    // The shell hands back the value as JSON.
    const QJsonDocument value = QJsonDocument::fromJson("[" + values[1].toString().toUtf8() + "]");
    return value.array().at(0).isString() ? value.array().at(0).toString() : values[1].toString();
  }

  QString findWindow(const QString& part) {
    return QStringLiteral(
               "global.get_window_actors().map(a => a.meta_window).find(w => "
               "String(w.get_title()).includes(%1))")
        .arg(jsString(part));
  }

  // The window whose title contains `part`; an empty frame when there is none.
  WindowInfo window(const QString& part) {
    const QStringList fields =
        eval(QStringLiteral("(() => { const w = %1; if (!w) return ''; const r = "
                            "w.get_frame_rect(); const c = w.frame_rect_to_client_rect(r); "
                            "return [r.x, r.y, r.width, r.height, c.x, c.y, "
                            "w.has_focus()].join(','); })()")
                 .arg(findWindow(part)))
            .split(u',');
    if (fields.size() != 7) {
      return {};
    }
    return {QRect(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt()),
            QPoint(fields[4].toInt(), fields[5].toInt()), fields[6] == QStringLiteral("true")};
  }
  bool waitForWindow(const QString& part) {
    return QTest::qWaitFor([&] { return !window(part).frame.isEmpty(); }, 10000);
  }

  // The titles of the windows from the bottom of the stack to its top.
  QStringList stacking() {
    return eval(QStringLiteral("global.display.sort_windows_by_stacking("
                               "global.display.list_all_windows()).map(w => "
                               "String(w.get_title())).join('\\n')"))
        .split(u'\n');
  }

  void activate(const QString& part) {
    eval(QStringLiteral("%1.activate(global.get_current_time())").arg(findWindow(part)));
  }
  // Moves the window as a user drags it; true once it is there. A window GNOME is still
  // placing may take the first move back.
  bool moveTo(const QString& part, QPoint to) {
    return QTest::qWaitFor(
        [&] {
          eval(QStringLiteral("%1.move_frame(true, %2, %3)")
                   .arg(findWindow(part))
                   .arg(to.x())
                   .arg(to.y()));
          return QTest::qWaitFor([&] { return window(part).frame.topLeft() == to; }, 300);
        },
        5000);
  }
  // As the close box of the window's title bar would.
  void close(const QString& part) {
    eval(QStringLiteral("%1.delete(global.get_current_time())").arg(findWindow(part)));
  }

  // A press and release of a pointer button at `at` in the window whose title contains
  // `part` (any window where `part` is empty, as an open list's), by the compositor's own
  // virtual pointer. The compositor handles input on a thread
  // of its own, and takes a new window's input a moment after showing it: the press waits
  // until the pointer is over that window as the compositor sees it.
  void click(const QString& part, QPoint at, int button) {
    pointAt(part, at);
    pointer(QStringLiteral("p.notify_button(GLib.get_monotonic_time(), %1, "
                           "Clutter.ButtonState.PRESSED)")
                .arg(button));
    pointer(QStringLiteral("p.notify_button(GLib.get_monotonic_time(), %1, "
                           "Clutter.ButtonState.RELEASED)")
                .arg(button));
  }

 private:
  // Moves the pointer to `at` in the window whose title contains `part`.
  void pointAt(const QString& part, QPoint at) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          pointer(QStringLiteral("p.notify_absolute_motion(GLib.get_monotonic_time(), %1, %2)")
                      .arg(at.x())
                      .arg(at.y()));
          return eval(QStringLiteral(
                          "(() => { const [x, y] = global.get_pointer(); let a = "
                          "global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, "
                          "x, y); while (a && !a.meta_window) a = a.get_parent(); return [x, y, "
                          "a ? String(a.meta_window.get_title()).includes(%1) : false].join(','); "
                          "})()")
                          .arg(jsString(part))) ==
                 QStringLiteral("%1,%2,true").arg(at.x()).arg(at.y());
        },
        5000))
        << "the pointer is not over " << part.toStdString();
    // An X11 window gets the press from XWayland, which places it by where it last saw the
    // pointer: it must have seen it arrive.
    if (eval(QStringLiteral("(() => { const [x, y] = global.get_pointer(); let a = "
                            "global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, "
                            "x, y); while (a && !a.meta_window) a = a.get_parent(); return a ? "
                            "String(a.meta_window.get_client_type()) : ''; })()")) ==
        QStringLiteral("1")) {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
            xdotool.waitForFinished(5000);
            return xdotool.readAllStandardOutput().startsWith(
                QStringLiteral("x:%1 y:%2 ").arg(at.x()).arg(at.y()).toUtf8());
          },
          5000))
          << "XWayland did not see the pointer arrive";
    }
  }

 public:
  // What the screen shows in `area`.
  QImage capture(const QRect& area) {
    const QString file = QStringLiteral("%1/capture-%2.png")
                             .arg(qEnvironmentVariable("HAYAMIRU_SESSION_DIR"))
                             .arg(++captures_);
    const QDBusMessage reply = callBus(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("ScreenshotArea"),
        {area.x(), area.y(), area.width(), area.height(), false, file});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toBool() != true) {
      ADD_FAILURE() << "ScreenshotArea: " << reply.errorMessage().toStdString();
      return {};
    }
    QImage image(reply.arguments().value(1).toString());
    QFile::remove(reply.arguments().value(1).toString());
    return image.convertToFormat(QImage::Format_RGB32);
  }

 private:
  // Runs `statement` with `p` the virtual pointer, made at the first use.
  void pointer(const QString& statement) {
    eval(QStringLiteral("(() => { const Clutter = imports.gi.Clutter; const GLib = "
                        "imports.gi.GLib; if (!global.hayamiruPointer) global.hayamiruPointer = "
                        "Clutter.get_default_backend().get_default_seat().create_virtual_device("
                        "Clutter.InputDeviceType.POINTER_DEVICE); const p = "
                        "global.hayamiruPointer; %1; return 'done'; })()")
             .arg(statement));
  }

  int captures_ = 0;
};

// Keys typed into the compositor, as a remote-desktop client types them.
class Keyboard {
 public:
  Keyboard() {
    const QDBusMessage session =
        call(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
             QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"));
    if (session.type() != QDBusMessage::ReplyMessage) {
      error_ = session.errorMessage();
      return;
    }
    session_ = session.arguments().value(0).value<QDBusObjectPath>().path();
    const QDBusMessage started = call(session_, kSession, QStringLiteral("Start"));
    if (started.type() != QDBusMessage::ReplyMessage) {
      error_ = started.errorMessage();
    }
  }
  ~Keyboard() {
    if (!session_.isEmpty()) {
      call(session_, kSession, QStringLiteral("Stop"));
    }
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  const QString& error() const { return error_; }

  void key(unsigned keysym, bool down) {
    const QDBusMessage reply =
        call(session_, kSession, QStringLiteral("NotifyKeyboardKeysym"), {keysym, down});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }
  void chord(std::initializer_list<unsigned> keysyms) {
    for (const unsigned keysym : keysyms) {
      key(keysym, true);
    }
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) {
      key(*it, false);
    }
  }

 private:
  static inline const QString kSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
  static QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments = {}) {
    return callBus(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), path, interface, method,
                   arguments);
  }

  QString session_;
  QString error_;
};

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

// GNOME's settings as the `gsettings` tool reads them, from outside the program.
QString gsettings(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("gsettings"), arguments);
  EXPECT_TRUE(tool.waitForFinished(10000));
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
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

class GnomeDesktop : public ::testing::Test {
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
        60000))
        << "the user's own shortcut never ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toggleCommandsRunning(); }, 60000));
  }

  void startHayamiru(const QProcessEnvironment& env) {
    hayamiru_ = std::make_unique<Program>(QStringLiteral(HAYAMIRU_PROGRAM), QStringList(), env);
    ASSERT_TRUE(shell_.waitForWindow(kMainCaption))
        << hayamiru_->output().toStdString() << shell_.stacking().join(u'|').toStdString();
    // An XWayland window takes input once GNOME has given it the focus, as it does to a new
    // window; a click before that reaches the desktop behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kMainCaption).focused; }, 5000));
    main_ = shell_.window(kMainCaption).frame;
  }
  // Starts the program and waits until its key is GNOME's custom shortcut on `trigger`.
  void startHayamiruBoundTo(const QString& trigger) {
    ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
    ASSERT_TRUE(hayamiru_->waitFor(
        QStringLiteral("bound to \"%1\"").arg(QRegularExpression::escape(trigger))))
        << hayamiru_->output().toStdString();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kOtherCaption).focused; }, 5000));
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

  // Types `chord` until the other program receives it as `pattern`; false if it never does.
  bool otherProgramGets(std::initializer_list<unsigned> chord, const QString& pattern) {
    return QTest::qWaitFor(
        [&] {
          keyboard_.chord(chord);
          return other_->waitFor(pattern, 500);
        },
        10000);
  }

  QImage stopwatch() { return shell_.capture(main_); }
  // A running watch changes its display at every tick (300 ms); a stopped one never.
  bool running() {
    const QImage before = stopwatch();
    QTest::qWait(450);
    return stopwatch() != before;
  }
  int activations() { return hayamiru_->count(QStringLiteral("gnome: activated \\(")); }

  SettingsFile settings_{qEnvironmentVariable("XDG_CONFIG_HOME")};
  QProcessEnvironment env_;
  Shell shell_;
  Keyboard keyboard_;
  std::unique_ptr<Program> hayamiru_;
  std::unique_ptr<Program> other_;
  QRect main_;
};

TEST_F(GnomeDesktop, ChordStartsStopsAndContinuesWhileAnotherProgramHasTheFocus) {
  settings_.writeHotKey(1, 6);  // Shift + F5
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("'<Shift>F5'"));
  EXPECT_TRUE(customShortcutList().contains(kOwnShortcutPath));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  ASSERT_FALSE(running());

  keyboard_.chord({kShift, kF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, 5000)) << "the chord did not start it";
  // The user presses it again a while later: GNOME runs the command again at every repeat of
  // a held key, and a press within the key's repeat delay (and the time GNOME may take to start
  // the command) of the last one is taken for such a repeat.
  QTest::qWait(1200);
  shell_.capture(QRect(0, 0, 1024, 768))
      .save(screenshotPath(QStringLiteral("gnome-desktop-running.png")));

  keyboard_.chord({kShift, kF5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations() == 2; }, 5000))
      << hayamiru_->output().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 3000)) << "the chord did not stop it";

  // Another chord is the focused program's, not the stopwatch's.
  keyboard_.chord({kShift, kF6});
  EXPECT_TRUE(other_->waitFor(QStringLiteral("key Shift\\+F6")));
  EXPECT_FALSE(running());

  QTest::qWait(1200);
  keyboard_.chord({kShift, kF5});  // a stopped run goes on
  EXPECT_TRUE(QTest::qWaitFor([&] { return running(); }, 5000));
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
      30000);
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
  shell_.click(kMainCaption, shell_.window(kMainCaption).client + QPoint(25, 23), kButtonRight);
  ASSERT_TRUE(shell_.waitForWindow(kDialogCaption)) << hayamiru_->output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kDialogCaption).focused; }, 5000));
  const WindowInfo dialog = shell_.window(kDialogCaption);
  shell_.capture(dialog.frame).save(screenshotPath(QStringLiteral("gnome-dialog.png")));

  // The key list: open it and click the row under the chosen one (F5 to F6). XWayland hands
  // the list no keys (GNOME lets no X11 program grab the keyboard), so the mouse picks it.
  const QPoint list = dialog.client + QPoint(136 + 60, 42 + 12);
  shell_.click(kDialogCaption, list, kButtonLeft);
  QRect chosen;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !(chosen = highlightedRowBelow(list)).isEmpty(); }, 5000))
      << "the list did not open";
  shell_.click({}, QPoint(list.x(), chosen.bottom() + 1 + chosen.height() / 2), kButtonLeft);
  ASSERT_TRUE(settings_.waitForValue(QStringLiteral("Key2Number"), QStringLiteral("7")))
      << "the dialog did not save the new key";
  shell_.close(kDialogCaption);

  ASSERT_TRUE(hayamiru_->waitFor(QStringLiteral("bound to \"Shift\\+F6\"")))
      << hayamiru_->output().toStdString();
  EXPECT_EQ(ownShortcut(QStringLiteral("binding")), QStringLiteral("'<Shift>F6'"));
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram());
  // GNOME's settings daemon lets the old key go once it has read the change; until then a
  // press may still run the command.
  ASSERT_TRUE(otherProgramGets({kShift, kF5}, QStringLiteral("key Shift\\+F5")))
      << "the old key still taken";
  waitUntilShortcutCommandsAreDone();
  const int activationsBefore = activations();
  keyboard_.chord({kShift, kF5});
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return other_->count(QStringLiteral("key Shift\\+F5")) >= 2; }, 5000));
  keyboard_.chord({kShift, kF6});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations() == activationsBefore + 1; }, 5000))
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
  shell_.click(kMainCaption, shell_.window(kMainCaption).client + QPoint(25, 23), kButtonRight);
  ASSERT_TRUE(shell_.waitForWindow(kDialogCaption));
  shell_.capture(shell_.window(kDialogCaption).frame)
      .save(screenshotPath(QStringLiteral("gnome-dialog-key-taken.png")));
  shell_.close(kDialogCaption);
}

TEST_F(GnomeDesktop, ExitRemovesTheShortcutAndACrashLeftOneIsTakenOver) {
  settings_.writeHotKey(1, 6);
  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  hayamiru_->kill();  // as a crash ends it: the shortcut stays behind
  ASSERT_TRUE(customShortcutList().contains(kOwnShortcutPath));

  ASSERT_NO_FATAL_FAILURE(startHayamiruBoundTo(QStringLiteral("Shift+F5")));
  EXPECT_TRUE(hayamiru_->waitFor(QStringLiteral("found the shortcut of an earlier run")));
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

TEST_F(GnomeDesktop, MainWindowStaysAboveTheWindowTheUserWorksIn) {
  settings_.writeHotKey(0, 0);
  ASSERT_NO_FATAL_FAILURE(startHayamiru(env_));
  // The other window right over the stopwatch, then given the focus as a user's click would.
  ASSERT_NO_FATAL_FAILURE(focusOtherProgram(main_.topLeft() - QPoint(40, 40)));
  shell_.activate(kOtherCaption);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kOtherCaption).focused; }, 3000));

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_.window(kMainCaption).frame.isEmpty(); }, 5000));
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

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
