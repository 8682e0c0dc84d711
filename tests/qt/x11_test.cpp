// The Qt back end on a real X server with a window manager: the global hot key pressed while
// another client has the focus, a key another client holds, stay-on-top around the modal
// dialog, and screenshots of the windows. Run by with_xvfb.sh.

#include <xcb/xcb.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "hayamiru/core/hot_key_tables.h"
#include "program_support.h"
#include "qt_application_impl.h"

namespace hayamiru::tests {
namespace {

using core::kModAlt;
constexpr unsigned kF5 = 0x74;
constexpr unsigned kF6 = 0x75;
constexpr unsigned kF7 = 0x76;
constexpr unsigned kF8 = 0x77;

void xdotool(const QStringList& arguments) {
  EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
      << arguments.join(u' ').toStdString();
}

// Lets what the X server has sent reach the program.
void settle(int milliseconds = 200) {
  QTest::qWait(milliseconds);
}

QString windowProperty(WId window, const char* property) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
  xprop.waitForFinished();
  return QString::fromUtf8(xprop.readAllStandardOutput());
}

QString netWmState(WId window) {
  return windowProperty(window, "_NET_WM_STATE");
}

// What the window manager lets the user do with the window (its title bar buttons and menu).
bool maximiseAllowed(WId window) {
  return windowProperty(window, "_NET_WM_ALLOWED_ACTIONS").contains(QStringLiteral("MAXIMIZE"));
}

bool staysOnTop(WId window) {
  return netWmState(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// What the close box does: the window manager is asked to close the window.
void closeThroughWindowManager(WId window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  const char name[] = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  ASSERT_NE(atom, nullptr);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom->atom;
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = 2;  // from a pager or task bar, which the window manager obeys
  std::free(atom);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

void screenshot(const QRect& area, const char* name) {
  QDir().mkpath(QStringLiteral(HAYAMIRU_SCREENSHOT_DIR));
  const QRect margin = area.adjusted(-4, -4, 4, 4);
  const QString crop = QStringLiteral("%1x%2+%3+%4")
                           .arg(margin.width())
                           .arg(margin.height())
                           .arg(std::max(0, margin.x()))
                           .arg(std::max(0, margin.y()));
  EXPECT_EQ(
      QProcess::execute(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                         crop, QStringLiteral("+repage"),
                         QStringLiteral(HAYAMIRU_SCREENSHOT_DIR "/") + QString::fromLatin1(name)}),
      0);
}

void clickAt(const QWidget* widget, const char* button) {
  const QPoint centre = widget->mapToGlobal(widget->rect().center());
  xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
           QStringLiteral("click"), QString::fromLatin1(button)});
}

// A second X client, see x11_other_client.cpp.
class OtherClient {
 public:
  explicit OtherClient(const QStringList& arguments) {
    process_.start(QStringLiteral(HAYAMIRU_OTHER_CLIENT), arguments);
    if (process_.waitForReadyRead(5000)) {
      first_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
  }
  ~OtherClient() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool ready() const { return first_.startsWith(QStringLiteral("ready")); }
  bool refused() const { return first_ == QStringLiteral("refused"); }
  WId window() const { return first_.section(u' ', 1).toULong(); }

  // The key presses it has received so far, "KEYSYM STATE" each.
  QStringList keys() {
    settle(100);
    while (process_.canReadLine() || process_.waitForReadyRead(100)) {
      while (process_.canReadLine()) {
        keys_ << QString::fromUtf8(process_.readLine()).trimmed();
      }
    }
    return keys_;
  }

 private:
  QProcess process_;
  QString first_;
  QStringList keys_;
};

// The real program on the test's display, as a user starts it from a terminal.
class RealProgram {
 public:
  explicit RealProgram(const QProcessEnvironment& env) {
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(HAYAMIRU_PROGRAM), QStringList());
  }
  ~RealProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }
  RealProgram(const RealProgram&) = delete;
  RealProgram& operator=(const RealProgram&) = delete;

  std::string output() {
    output_ += QString::fromUtf8(process_.readAll());
    return output_.toStdString();
  }
  int count(const QString& pattern) {
    output();
    return int(output_.count(QRegularExpression(pattern)));
  }
  bool waitFor(const QString& pattern) {
    return QTest::qWaitFor([&] { return count(pattern) > 0; }, 10000);
  }
  void signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }
  qint64 pid() const { return process_.processId(); }
  bool waitForExit() { return process_.waitForFinished(10000); }
  int exitCode() const {
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  QProcess process_;
  QString output_;
};

WId focusedWindow() {
  QProcess xdotoolFocus;
  xdotoolFocus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
  xdotoolFocus.waitForFinished();
  return QString::fromUtf8(xdotoolFocus.readAllStandardOutput()).trimmed().toULong();
}

class X11 : public ::testing::Test {
 protected:
  static inline int argc = 1;
  static inline char programName[] = "hayamiru";
  static inline char* argv[] = {programName, nullptr};

  PrivateConfigHome config;
  qt::QtApplication app{argc, argv};
  ErrorBoxes errors;
};

TEST_F(X11, HotKeyComesFromTheFocusedWindowWhateverTheLockKeys) {
  ASSERT_EQ(app.hotKeys().mechanism(), qt::HotKeyMechanism::X11);
  int presses = 0;
  auto grab = app.hotKeys().grab(0, kF5, [&] { ++presses; });
  ASSERT_NE(grab, nullptr);
  OtherClient other({QStringLiteral("window")});
  ASSERT_TRUE(other.ready());
  ASSERT_EQ(focusedWindow(), other.window());

  const QStringList locks = {QString(), QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")};
  for (const QString& lock : locks) {
    if (!lock.isEmpty()) {
      xdotool({QStringLiteral("key"), lock});
    }
    xdotool({QStringLiteral("key"), QStringLiteral("F5"), QStringLiteral("F6")});
    if (!lock.isEmpty()) {
      xdotool({QStringLiteral("key"), lock});
    }
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 3; }, 3000)) << presses;

  // The focused window saw F6 in each lock state, and never the grabbed F5.
  const QStringList seen = other.keys().filter(QRegularExpression(QStringLiteral("^F[56] ")));
  EXPECT_EQ(seen,
            (QStringList{QStringLiteral("F6 0"), QStringLiteral("F6 16"), QStringLiteral("F6 2")}));

  grab.reset();
  xdotool({QStringLiteral("key"), QStringLiteral("F5")});
  EXPECT_TRUE(other.keys().contains(QStringLiteral("F5 0")));  // given back
  EXPECT_EQ(presses, 3);
}

// Held down, a key repeats; the hot key counts once until it is let go, the modifier first
// or last.
TEST_F(X11, HeldKeyCountsOnceUntilLetGo) {
  int presses = 0;
  auto grab = app.hotKeys().grab(kModAlt, kF7, [&] { ++presses; });
  ASSERT_NE(grab, nullptr);
  OtherClient other({QStringLiteral("window")});
  ASSERT_TRUE(other.ready());

  xdotool({QStringLiteral("keydown"), QStringLiteral("alt+F7")});
  settle(1500);
  xdotool({QStringLiteral("keyup"), QStringLiteral("F7")});
  xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
  settle();
  EXPECT_EQ(presses, 1);

  // The Alt key let go before F7: the next press still counts.
  xdotool({QStringLiteral("keydown"), QStringLiteral("alt+F7")});
  settle(900);
  xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
  xdotool({QStringLiteral("keyup"), QStringLiteral("F7")});
  settle();
  EXPECT_EQ(presses, 2);
  xdotool({QStringLiteral("key"), QStringLiteral("alt+F7"), QStringLiteral("alt+F7")});
  settle();
  EXPECT_EQ(presses, 4);
}

TEST_F(X11, ProgramToggledByAHeldHotKeyOnceWhileAnotherWindowHasTheFocus) {
  writeSettingsOf(app, "[System]\r\nKey2Number=6\r\n");  // F5
  const int code = runScripted(app, [&](QWidget* main) {
    OtherClient other({QStringLiteral("window")});
    ASSERT_TRUE(other.ready());
    ASSERT_EQ(focusedWindow(), other.window());
    xdotool({QStringLiteral("keydown"), QStringLiteral("F5")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return availabilityOf(main) == "-E--"; }, 3000));
    // Held for 1.5 s in all: the repeats start after about 0.66 s and come 25 a second.
    for (int i = 0; i < 30; ++i) {
      QTest::qWait(50);
      ASSERT_EQ(availabilityOf(main), "-E--") << "toggled again after " << (i + 1) * 50 << " ms";
    }
    xdotool({QStringLiteral("keyup"), QStringLiteral("F5")});
    settle();
    EXPECT_EQ(availabilityOf(main), "-E--");
    xdotool({QStringLiteral("key"), QStringLiteral("F5")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return availabilityOf(main) == "S-CR"; }, 3000));
    closeThroughWindowManager(main->winId());
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(errors.shown.empty());
}

// Placed by the size it has on screen, frame and title bar included, as on Windows.
TEST_F(X11, FirstStartIsCentredByTheOuterFrame) {
  const int code = runScripted(app, [&](QWidget* main) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->frameGeometry().height() > 46; }, 3000));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = main->frameGeometry();
    EXPECT_EQ(frame.x(), (area.width() - frame.width()) / 2);
    EXPECT_EQ(frame.y(), (area.height() - frame.height()) / 2);
    closeThroughWindowManager(main->winId());
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(settingsBytesOf(app).contains("Form1Top="));
}

// A double click on the title bar maximises in the window manager's default set-up; on the
// fixed-size windows it must change nothing, and no maximise action may be offered.
TEST_F(X11, FixedSizeWindowsCannotBeMaximised) {
  const int code = runScripted(app, [&](QWidget* main) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->frameGeometry().height() > 46; }, 3000));
    settle();
    const QRect frame = main->frameGeometry();
    EXPECT_FALSE(maximiseAllowed(main->winId()));
    const int titleBar = main->geometry().top() - frame.top();
    xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()),
             QString::number(frame.top() + titleBar / 2), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    settle(500);
    EXPECT_EQ(main->frameGeometry(), frame);
    EXPECT_FALSE(netWmState(main->winId()).contains(QStringLiteral("MAXIMIZED")));

    bool sawDialog = false;
    whenModal([&](QWidget* dialog) {
      sawDialog = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
      settle();
      EXPECT_FALSE(maximiseAllowed(dialog->winId()));
      closeThroughWindowManager(dialog->winId());
    });
    clickAt(buttonNamed(main, QStringLiteral("計測\nスタート")), "3");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sawDialog && QApplication::activeModalWidget() == nullptr; }, 10000));
    closeThroughWindowManager(main->winId());
  });
  EXPECT_EQ(code, 0);
}

TEST_F(X11, ModifierMustMatchExactly) {
  int presses = 0;
  auto grab = app.hotKeys().grab(kModAlt, kF7, [&] { ++presses; });
  ASSERT_NE(grab, nullptr);
  for (const char* keys : {"F7", "ctrl+alt+F7", "shift+alt+F7", "alt+F7"}) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
  }
  settle();
  EXPECT_EQ(presses, 1);
}

TEST_F(X11, KeyAnotherClientHoldsIsRefusedAndAKeyGivenBackIsFreeForOthers) {
  int presses = 0;
  {
    OtherClient holder({QStringLiteral("grab"), QStringLiteral("F8"), QStringLiteral("8")});
    ASSERT_TRUE(holder.ready());
    EXPECT_EQ(app.hotKeys().grab(kModAlt, kF8, [&] { ++presses; }), nullptr);
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F8")});
    EXPECT_TRUE(holder.keys().contains(QStringLiteral("F8 8")));
  }
  auto grab = app.hotKeys().grab(kModAlt, kF8, [&] { ++presses; });
  ASSERT_NE(grab, nullptr);  // free again once the holder has gone
  {
    OtherClient second({QStringLiteral("grab"), QStringLiteral("F8"), QStringLiteral("8")});
    EXPECT_TRUE(second.refused());
  }
  grab.reset();
  {
    OtherClient third({QStringLiteral("grab"), QStringLiteral("F8"), QStringLiteral("8")});
    EXPECT_TRUE(third.ready());  // every lock state was given back
  }
  settle();
  EXPECT_EQ(presses, 0);
}

TEST_F(X11, ProgramWhoseKeyAnotherClientHoldsRunsWithoutItAndSaysNothing) {
  OtherClient holder({QStringLiteral("grab"), QStringLiteral("F6"), QStringLiteral("8")});
  ASSERT_TRUE(holder.ready());
  writeSettingsOf(app, "[System]\r\nKey2AddNumber=3\r\nKey2Number=7\r\n");  // Alt+F6
  const int code = runScripted(app, [&](QWidget* main) {
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F6")});
    settle();
    EXPECT_TRUE(holder.keys().contains(QStringLiteral("F6 8")));
    EXPECT_EQ(displayOf(main), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(availabilityOf(main), "S---");
    closeThroughWindowManager(main->winId());
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(errors.shown.empty());
}

// Two copies of the real program on one display with the same key: the X server gives it to
// the first; the second is refused it without a word, and neither its key nor its end (Ctrl+C
// in its terminal) touches the first copy's, which alone reacts to the key.
TEST_F(X11, ASecondCopyOfTheProgramIsRefusedTheKeyAndLeavesTheFirstOnesAlone) {
  // The program's settings file, named after it, in the test's settings folder.
  const QString settings =
      QFileInfo(settingsPathOf(app)).path() + QStringLiteral("/hayamiru_ユーザー設定.ini");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
  {
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[System]\r\nKey2AddNumber=3\r\nKey2Number=7\r\n");  // Alt+F6
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HAYAMIRU_HOTKEY_LOG"), QStringLiteral("1"));
  // No session bus: this display's copies only.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
  RealProgram first(env);
  ASSERT_TRUE(first.waitFor(QStringLiteral("X11: grabbed"))) << first.output();
  RealProgram second(env);
  ASSERT_TRUE(second.waitFor(QStringLiteral("X11: grab of \\S+ refused"))) << second.output();

  xdotool({QStringLiteral("key"), QStringLiteral("alt+F6")});
  EXPECT_TRUE(first.waitFor(QStringLiteral("X11: hot key pressed"))) << first.output();
  second.signal(SIGINT);
  ASSERT_TRUE(second.waitForExit());
  EXPECT_EQ(second.exitCode(), 0) << second.output();
  EXPECT_EQ(second.count(QStringLiteral("hot key pressed")), 0);

  xdotool({QStringLiteral("key"), QStringLiteral("alt+F6")});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return first.count(QStringLiteral("X11: hot key pressed")) == 2; }, 5000))
      << first.output();
  // The first copy's terminal closed: it ends, and the key is free for others.
  first.signal(SIGHUP);
  ASSERT_TRUE(first.waitForExit());
  EXPECT_EQ(first.exitCode(), 0) << first.output();
  OtherClient holder({QStringLiteral("grab"), QStringLiteral("F6"), QStringLiteral("8")});
  EXPECT_TRUE(holder.ready());
}

// The window manager's and the task bar's icon: every size built into the program, each the
// picture of the icon file of that size, although the program keeps none of them in memory.
TEST_F(X11, TheProgramsWindowCarriesItsIconAtEverySizeBuiltIn) {
  RealProgram program(QProcessEnvironment::systemEnvironment());
  QProcess search;
  // The main window is the one of the program's windows with a class.
  search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                           QStringLiteral("--pid"), QString::number(program.pid()),
                                           QStringLiteral("--class"), QStringLiteral("hayamiru")});
  ASSERT_TRUE(search.waitForFinished(60000)) << program.output();
  const auto window = static_cast<xcb_window_t>(
      QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0).toULong());
  ASSERT_NE(window, 0U) << program.output();

  xcb_connection_t* connection =
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const char name[] = "_NET_WM_ICON";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name),
                            nullptr),
      &std::free);
  ASSERT_NE(atom, nullptr);
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1U << 20),
          nullptr),
      &std::free);
  ASSERT_NE(reply, nullptr);
  const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
  const int length = xcb_get_property_value_length(reply.get()) / 4;

  QStringList sizes;
  for (int at = 0; at + 2 <= length;) {
    const int width = static_cast<int>(data[at]);
    const int height = static_cast<int>(data[at + 1]);
    at += 2;
    ASSERT_LE(at + width * height, length);
    sizes << QString::number(width);
    const QImage file = QImage(QStringLiteral(HAYAMIRU_ICON_FOLDER "/%1.png").arg(width), "png")
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(file.size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The pixmap keeps its colours premultiplied by alpha; undone, they may be one off.
        const QRgb sent = data[at + y * width + x];
        const QRgb drawn = file.pixel(x, y);
        ASSERT_EQ(qAlpha(sent), qAlpha(drawn)) << width << " at " << x << "," << y;
        ASSERT_LE(std::abs(qRed(sent) - qRed(drawn)) + std::abs(qGreen(sent) - qGreen(drawn)) +
                      std::abs(qBlue(sent) - qBlue(drawn)),
                  3)
            << width << " at " << x << "," << y;
      }
    }
    at += width * height;
  }
  EXPECT_EQ(sizes.join(u' '), QStringLiteral(HAYAMIRU_WINDOW_ICON_SIZES));
}

TEST_F(X11, DialogTakesStayOnTopAwayFromTheSameWindowAndGivesItBack) {
  writeSettingsOf(app, "[System]\r\nKey2AddNumber=3\r\nKey2Number=6\r\n");  // Alt+F5
  const int code = runScripted(app, [&](QWidget* main) {
    const WId window = main->winId();
    EXPECT_TRUE(QTest::qWaitFor([&] { return staysOnTop(window); }, 3000));
    settle();
    const QRect frame = main->frameGeometry();
    screenshot(frame, "main_window.png");

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F5")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return availabilityOf(main) == "-E--"; }, 3000));

    bool sawDialog = false;
    QRect movedDialog;
    whenModal(
        [&](QWidget* dialog) {
          sawDialog = true;
          EXPECT_TRUE(QTest::qWaitFor([&] { return !staysOnTop(window); }, 3000));
          EXPECT_EQ(main->winId(), window);
          EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
          settle(300);
          screenshot(dialog->frameGeometry(), "hotkey_dialog.png");
          screenshot(dialog->frameGeometry().united(frame), "main_window_and_dialog.png");

          // The old hot key still stops the run; the main window's close box does nothing.
          xdotool({QStringLiteral("key"), QStringLiteral("alt+F5")});
          EXPECT_TRUE(QTest::qWaitFor([&] { return availabilityOf(main) == "S-CR"; }, 3000));
          closeThroughWindowManager(window);
          settle();
          EXPECT_TRUE(main->isVisible());
          EXPECT_TRUE(dialog->isVisible());

          // Moved by the user, it opens there the next time.
          xdotool({QStringLiteral("windowmove"), QString::number(dialog->winId()),
                   QStringLiteral("40"), QStringLiteral("50")});
          EXPECT_TRUE(QTest::qWaitFor(
              [&] { return dialog->geometry().topLeft() != frame.topLeft() && dialog->x() < 100; },
              3000));
          settle();
          movedDialog = dialog->frameGeometry();
          closeThroughWindowManager(dialog->winId());
        },
        10000);
    clickAt(buttonNamed(main, QStringLiteral("計測\nストップ")), "3");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sawDialog && QApplication::activeModalWidget() == nullptr; }, 15000));

    EXPECT_TRUE(QTest::qWaitFor([&] { return staysOnTop(window); }, 3000));
    EXPECT_EQ(main->winId(), window);
    EXPECT_EQ(main->frameGeometry(), frame);

    // Held down, the copy button glows; let go elsewhere, it does not click.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QWidget* copy = buttonNamed(main, QStringLiteral("結果\nCOPY"));
    const QPoint centre = copy->mapToGlobal(copy->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    settle(300);
    screenshot(frame, "main_window_copy_held.png");
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
             QString::number(centre.y() + 120), QStringLiteral("mouseup"), QStringLiteral("1")});
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    screenshot(frame, "main_window_stopped.png");

    bool sawItAgain = false;
    whenModal([&](QWidget* dialog) {
      sawItAgain = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
      settle();
      EXPECT_EQ(dialog->frameGeometry(), movedDialog);
      closeThroughWindowManager(dialog->winId());
    });
    clickAt(buttonNamed(main, QStringLiteral("計測\nスタート")), "3");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sawItAgain && QApplication::activeModalWidget() == nullptr; }, 10000));

    closeThroughWindowManager(window);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(settingsBytesOf(app).contains("Form1Top="));
  EXPECT_TRUE(errors.shown.empty());
}

}  // namespace
}  // namespace hayamiru::tests
