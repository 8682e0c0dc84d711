// The GNOME session of the tests (with_gnome_session.sh) as a test sees it: the shell through
// the Eval interface the session's extension opens (window places, stacking and focus, the
// compositor's virtual pointer, screenshots), and keys typed into the compositor through its
// remote-desktop interface. Works on GNOME Shell 43 to 48.

#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "patience.h"

namespace hayamiru::desktop_tests {

// X keysyms, as the remote-desktop interface takes keys.
constexpr unsigned kShift = 0xffe1;
constexpr unsigned kAlt = 0xffe9;
constexpr unsigned kF5 = 0xffc2;
constexpr unsigned kF6 = 0xffc3;
constexpr unsigned kF9 = 0xffc6;
// Clutter's pointer buttons.
constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 3;

// A method call on the session bus, without the introspection an interface object would make.
inline QDBusMessage callBus(const QString& service, const QString& path, const QString& interface,
                            const QString& method, const QVariantList& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

inline QString jsString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

struct WindowInfo {
  QRect frame;
  QRect client;  // the window's own area, inside GNOME's title bar and border
  bool focused = false;
  bool x11 = false;  // an XWayland window, framed by GNOME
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

  // The window whose title contains `part`, or whose class (a Wayland program's id) is `part`.
  QString findWindow(const QString& part) {
    return QStringLiteral(
               "global.get_window_actors().map(a => a.meta_window).find(w => "
               "String(w.get_title()).includes(%1) || w.get_wm_class() === %1)")
        .arg(jsString(part));
  }

  // The window whose title contains `part`; an empty frame when there is none.
  WindowInfo window(const QString& part) {
    const QStringList fields =
        eval(QStringLiteral("(() => { const w = %1; if (!w) return ''; const r = "
                            "w.get_frame_rect(); const c = w.frame_rect_to_client_rect(r); "
                            "return [r.x, r.y, r.width, r.height, c.x, c.y, c.width, c.height, "
                            "w.has_focus(), w.get_client_type()].join(','); })()")
                 .arg(findWindow(part)))
            .split(u',');
    if (fields.size() != 10) {
      return {};
    }
    return {QRect(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt()),
            QRect(fields[4].toInt(), fields[5].toInt(), fields[6].toInt(), fields[7].toInt()),
            fields[8] == QStringLiteral("true"), fields[9] == QStringLiteral("1")};
  }
  ::testing::AssertionResult waitForWindow(const QString& part) {
    if (QTest::qWaitFor([&] { return !window(part).frame.isEmpty(); }, kPatience)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no window \"" << part.toStdString() << "\" appeared within " << kPatience / 1000
           << " s; the windows: " << stacking().join(u'|').toStdString();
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
        kPatience);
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
    click(
        part, [at] { return at; }, button);
  }
  // ... at the place `at` tells each time it is asked, from where the window is then: a window
  // GNOME is still placing, or whose program still sizes it, is not yet where it was first
  // seen.
  void click(const QString& part, const std::function<QPoint()>& at, int button) {
    pointAt(part, at);
    pointer(QStringLiteral("p.notify_button(GLib.get_monotonic_time(), %1, "
                           "Clutter.ButtonState.PRESSED)")
                .arg(button));
    pointer(QStringLiteral("p.notify_button(GLib.get_monotonic_time(), %1, "
                           "Clutter.ButtonState.RELEASED)")
                .arg(button));
  }
  // ... at `offset` from the corner of the window's own area, inside GNOME's title bar.
  void clickInClient(const QString& part, QPoint offset, int button) {
    click(
        part, [this, part, offset] { return window(part).client.topLeft() + offset; }, button);
  }

 private:
  // Moves the pointer to `at` in the window `part` finds (see findWindow), any where empty.
  void pointAt(const QString& part, const std::function<QPoint()>& where) {
    QString seen;
    QPoint at;
    const bool over = QTest::qWaitFor(
        [&] {
          at = where();
          movePointer(at);
          // Where the shell has the pointer, whether it is over the window, and else what it is
          // over instead: the actor there, the window it belongs to, and how the shell shows
          // the window meant (a window still growing into view is smaller than its frame).
          seen = eval(
              QStringLiteral(
                  "(() => { const [x, y] = global.get_pointer(); const hit = "
                  "global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, x, y); "
                  "let a = hit; while (a && !a.meta_window) a = a.get_parent(); const w = %1; "
                  "const shown = w ? w.get_compositor_private() : null; return [x, y, a ? "
                  "a.meta_window === w : false, String(hit), a ? "
                  "String(a.meta_window.get_title()) : 'no window', shown ? ['scale', "
                  "shown.scale_x, shown.scale_y, 'opacity', shown.opacity, 'visible', "
                  "shown.visible].join(' ') : 'no actor'].join(','); })()")
                  .arg(part.isEmpty() ? QStringLiteral("a && a.meta_window") : findWindow(part)));
          return seen.startsWith(QStringLiteral("%1,%2,true,").arg(at.x()).arg(at.y()));
        },
        kPatience);
    const QRect frame = over || part.isEmpty() ? QRect() : window(part).frame;
    EXPECT_TRUE(over) << "the pointer is not over " << part.toStdString() << " at " << at.x() << ","
                      << at.y() << ": " << seen.toStdString() << "; the window's frame "
                      << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                      << frame.height() << ", stacked " << stacking().join(u'|').toStdString();
    // An X11 window gets the press from XWayland, which places it by where it last saw the
    // pointer: it must have seen it arrive.
    if (eval(QStringLiteral("(() => { const [x, y] = global.get_pointer(); let a = "
                            "global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, "
                            "x, y); while (a && !a.meta_window) a = a.get_parent(); return a ? "
                            "String(a.meta_window.get_client_type()) : ''; })()")) ==
        QStringLiteral("1")) {
      // A move to where the pointer already is moves nothing, so a move that XWayland missed
      // (a window that did not take input yet, on a busy machine) is made again: a step aside
      // and back.
      QByteArray located;
      bool again = false;
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            if (std::exchange(again, true)) {
              movePointer(at + QPoint(1, 0));
              movePointer(at);
            }
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
            xdotool.waitForFinished(kPatience);
            located = xdotool.readAllStandardOutput().trimmed();
            return located.startsWith(
                QStringLiteral("x:%1 y:%2 ").arg(at.x()).arg(at.y()).toUtf8());
          },
          kPatience))
          << "XWayland did not see the pointer arrive at " << at.x() << "," << at.y() << " within "
          << kPatience / 1000 << " s; xdotool last said \"" << located.toStdString() << "\"";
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
  void movePointer(QPoint at) {
    pointer(QStringLiteral("p.notify_absolute_motion(GLib.get_monotonic_time(), %1, %2)")
                .arg(at.x())
                .arg(at.y()));
  }
  // Runs `statement` with `p` the compositor's virtual pointer, which the session's extension
  // made at the start: a Wayland program learns of a pointer made later only after a while, and
  // takes no click of it until then.
  void pointer(const QString& statement) {
    eval(QStringLiteral("(() => { const Clutter = imports.gi.Clutter; const GLib = "
                        "imports.gi.GLib; const p = global.hayamiruPointer; %1; return 'done'; "
                        "})()")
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

}  // namespace hayamiru::desktop_tests
