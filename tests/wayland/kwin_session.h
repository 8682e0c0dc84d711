// The KWin session of the tests (with_kwin_session.sh) as a test sees it: keys and clicks typed
// into the compositor through its fake input (kwin_fake_input), KWin's scripting (where the
// windows are, which is active, closing and moving them as a user would), its screenshots where
// it offers them, and what KDE's registry of global shortcuts holds of the program. Works on
// KWin 5.27 and 6.

#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "desktop_test_support.h"

namespace hayamiru::desktop_tests {

// Linux input event codes.
constexpr int kKeyEsc = 1;
constexpr int kKeyEnter = 28;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyLeftAlt = 56;
constexpr int kKeyF5 = 63;
constexpr int kKeyF6 = 64;
constexpr int kKeyF8 = 66;
constexpr int kKeyF9 = 67;
constexpr int kKeyDown = 108;
constexpr int kButtonLeft = 272;
constexpr int kButtonRight = 273;

// Keys and the pointer, typed into the compositor.
class Input {
 public:
  explicit Input(const QProcessEnvironment& env)
      : tool_(QStringLiteral(HAYAMIRU_FAKE_INPUT), {}, env) {
    ready_ = bool(tool_.waitFor(QStringLiteral("^ready")));
  }
  bool ready() const { return ready_; }

  void key(int code, bool down) { send(QStringLiteral("key %1 %2").arg(code).arg(down ? 1 : 0)); }
  void chord(std::initializer_list<int> codes) {
    for (const int code : codes) {
      key(code, true);
    }
    for (auto it = std::rbegin(codes); it != std::rend(codes); ++it) {
      key(*it, false);
    }
    QTest::qWait(50);
  }
  void click(QPoint at, int button) {
    send(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y()));
    send(QStringLiteral("button %1 1").arg(button));
    send(QStringLiteral("button %1 0").arg(button));
  }
  void movePointerAway() { send(QStringLiteral("move 1020 760")); }

 private:
  void send(const QString& line) {
    const int done = tool_.count(QStringLiteral("(?m)^ok$"));
    tool_.write(line.toUtf8() + '\n');
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return tool_.count(QStringLiteral("(?m)^ok$")) > done; }, kPatience))
        << line.toStdString() << ": " << tool_.output().toStdString();
  }

  Program tool_;
  bool ready_ = false;
};

// Receives what the KWin scripts of the test report.
class ScriptReports final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.hayamiru.WaylandTest")

 public:
  QStringList reports;

 public slots:
  void Report(const QString& text) { reports << text; }
};

struct WindowInfo {
  QRect frame;
  bool active = false;
};

class KWin {
 public:
  KWin() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/"), &reports_, QDBusConnection::ExportAllSlots);
    bus.registerService(QStringLiteral("org.hayamiru.WaylandTest"));
  }

  // Runs `body` as a KWin script; it ends by calling report(text). Returns the text.
  QString runScript(const QString& body) {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/hayamiru-kwin-XXXXXX.js"));
    EXPECT_TRUE(file.open());
    file.write(QStringLiteral(
                   "function report(text) { callDBus('org.hayamiru.WaylandTest', '/', "
                   "'org.hayamiru.WaylandTest', 'Report', String(text)); }\n"
                   // KWin 6 renamed the window list and the active window; 5.27 knows the
                   // old names only.
                   "function windows() { return workspace.windowList ? workspace.windowList() "
                   ": workspace.clientList(); }\n"
                   "function active() { return workspace.windowList ? workspace.activeWindow : "
                   "workspace.activeClient; }\n"
                   "function activate(w) { if (workspace.windowList) workspace.activeWindow = w; "
                   "else workspace.activeClient = w; }\n"
                   "function find(part) { const all = windows(); for (let i = 0; i "
                   "< all.length; ++i) { if (String(all[i].caption).indexOf(part) >= 0) return "
                   "all[i]; } return null; }\n")
                   .toUtf8() +
               body.toUtf8());
    file.close();
    const QString plugin = QStringLiteral("hayamiru_test_%1").arg(++scripts_);
    QDBusInterface scripting(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                             QStringLiteral("org.kde.kwin.Scripting"));
    const int before = int(reports_.reports.size());
    const QDBusReply<int> id =
        scripting.call(QStringLiteral("loadScript"), file.fileName(), plugin);
    EXPECT_TRUE(id.isValid()) << id.error().message().toStdString();
    scripting.call(QStringLiteral("start"));
    const bool reported =
        QTest::qWaitFor([&] { return reports_.reports.size() > before; }, kPatience);
    scripting.call(QStringLiteral("unloadScript"), plugin);
    EXPECT_TRUE(reported) << "the KWin script did not report";
    return reported ? reports_.reports.last() : QString();
  }

  // The window whose caption contains `part`; an empty frame when there is none.
  WindowInfo window(const QString& part) {
    const QStringList fields =
        runScript(
            QStringLiteral("const w = find('%1'); report(w ? [w.frameGeometry.x, "
                           "w.frameGeometry.y, w.frameGeometry.width, w.frameGeometry.height, "
                           "w === active()].join(',') : '');")
                .arg(part))
            .split(u',');
    if (fields.size() != 5) {
      return {};
    }
    // KWin 6 places windows on fractions of a pixel (a dialog centred on an odd height).
    const auto at = [&](int i) { return qRound(fields[i].toDouble()); };
    return {QRect(at(0), at(1), at(2), at(3)), fields[4] == QStringLiteral("true")};
  }
  ::testing::AssertionResult waitForWindow(const QString& part) {
    if (QTest::qWaitFor([&] { return !window(part).frame.isEmpty(); }, kPatience)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no window \"" << part.toStdString()
                                         << "\" appeared within " << kPatience / 1000 << " s";
  }

  // As the close box of the window's title bar would.
  void close(const QString& part) {
    runScript(QStringLiteral("const w = find('%1'); if (w) w.closeWindow(); report('closed');")
                  .arg(part));
  }

  // Moves the window off the middle of the screen, where the stopwatch is, as a user drags a
  // window out of the way.
  void moveAside(const QString& part) {
    runScript(QStringLiteral("const w = find('%1'); if (w) w.frameGeometry = {x: 600, y: 480, "
                             "width: w.frameGeometry.width, height: w.frameGeometry.height}; "
                             "report('moved');")
                  .arg(part));
  }

  // Whether the compositor hands the test pictures of the screen. KWin 6.4 and later take them
  // only while compositing with OpenGL, which needs a render device: on a machine without one
  // (a container) KWin composites with QPainter and answers every capture "cancelled". Asked
  // once, with a picture of one pixel.
  bool offersScreenshots() {
    if (!offersScreenshots_) {
      const bool hasInterface =
          QDBusConnection::sessionBus()
              .call(QDBusMessage::createMethodCall(
                  QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                  QStringLiteral("org.freedesktop.DBus.Introspectable"),
                  QStringLiteral("Introspect")))
              .arguments()
              .value(0)
              .toString()
              .contains(QStringLiteral("org.kde.KWin.ScreenShot2"));
      std::string error;
      offersScreenshots_ = hasInterface && !grab(QRect(0, 0, 1, 1), error).isNull();
      if (hasInterface && !*offersScreenshots_) {
        std::cout << "KWin takes no pictures here (" << error
                  << "); what the screen shows is not compared\n";
      }
    }
    return *offersScreenshots_;
  }
  // A picture of `area` for the people who look at a run, where the compositor offers one.
  void saveScreenshot(const QRect& area, const QString& name) {
    if (offersScreenshots()) {
      capture(area).save(screenshotPath(name));
    }
  }

  // What the screen shows in `area`.
  QImage capture(const QRect& area) {
    std::string error;
    QImage image = grab(area, error);
    if (image.isNull()) {
      ADD_FAILURE() << error;
    }
    return image;
  }

 private:
  // `area` as the compositor shows it; a null image and `error` where it gives none.
  QImage grab(const QRect& area, std::string& error) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
      error = "no pipe";
      return {};
    }
    QDBusInterface screenshot(QStringLiteral("org.kde.KWin"),
                              QStringLiteral("/org/kde/KWin/ScreenShot2"),
                              QStringLiteral("org.kde.KWin.ScreenShot2"));
    const QDBusReply<QVariantMap> reply = screenshot.call(
        QStringLiteral("CaptureArea"), area.x(), area.y(), uint(area.width()), uint(area.height()),
        QVariantMap{}, QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1])));
    ::close(pipe[1]);
    QByteArray data;
    char buffer[65536];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
      data.append(buffer, n);
    }
    ::close(pipe[0]);
    if (!reply.isValid()) {
      error = "CaptureArea: " + reply.error().message().toStdString();
      return {};
    }
    const QVariantMap& info = reply.value();
    const int width = info.value(QStringLiteral("width")).toInt();
    const int height = info.value(QStringLiteral("height")).toInt();
    const int stride = info.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(info.value(QStringLiteral("format")).toInt());
    if (data.size() < qsizetype(stride) * height) {
      error = "short screenshot: " + std::to_string(data.size()) + " bytes";
      return {};
    }
    return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format)
        .copy();
  }

 private:
  ScriptReports reports_;
  int scripts_ = 0;
  std::optional<bool> offersScreenshots_;
};

// What KDE's registry of global shortcuts (KGlobalAccel) holds of the program: every action
// of a component named after it ("io.github.hayamiru.Hayamiru", "token_hayamiru_…"), as
// "component/action". Empty where the desktop has no such registry.
inline QStringList programsKdeActions() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  const auto ask = [&](const QString& path, const QString& interface, const QString& method) {
    return bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), path,
                                                   interface, method));
  };
  QStringList actions;
  const QDBusMessage components =
      ask(QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
          QStringLiteral("allComponents"));
  for (const QDBusObjectPath& component :
       qdbus_cast<QList<QDBusObjectPath>>(components.arguments().value(0))) {
    const QString name = component.path().section(u'/', -1);
    if (!name.contains(QStringLiteral("hayamiru"), Qt::CaseInsensitive)) {
      continue;
    }
    const QDBusMessage names =
        ask(component.path(), QStringLiteral("org.kde.kglobalaccel.Component"),
            QStringLiteral("shortcutNames"));
    for (const QString& action : names.arguments().value(0).toStringList()) {
      actions << name + u'/' + action;
    }
  }
  return actions;
}

}  // namespace hayamiru::desktop_tests
