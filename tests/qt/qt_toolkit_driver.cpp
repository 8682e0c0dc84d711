// The contract suite's driver for the Qt back end: real time and Qt's event loop, a person's
// input through the window system's path, and the hot-key mechanism played by the test (the
// real X11 and portal mechanisms have suites of their own).

#include <xcb/xcb.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "contract/toolkit_driver.h"
#include "fake_hot_keys.h"
#include "qt_application_impl.h"
#include "qt_controls.h"
#include "qt_form.h"
#include "qt_test_support.h"

namespace hayamiru::tests {
namespace {

Qt::MouseButton qtButton(ui::MouseButton which) {
  switch (which) {
    case ui::MouseButton::Left:
      return Qt::LeftButton;
    case ui::MouseButton::Right:
      return Qt::RightButton;
    case ui::MouseButton::Middle:
      return Qt::MiddleButton;
  }
  return Qt::NoButton;
}

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// What keeps `window` from being settled on X11, or "" once the X server and Qt agree that the
// window manager has finished showing it: it manages it as a normal window (WM_STATE), has put
// it into its frame and mapped it, has announced the frame (_NET_FRAME_EXTENTS), and Qt's
// window has taken in the last move and that frame: its position and frame are the server's.
// Asked of the server each time, so that an answer is never older than the manager's last word.
std::string unsettledOnX11(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());

  const xcb_atom_t wmState = atomNamed(connection, "WM_STATE");
  const ReplyPtr<xcb_get_property_reply_t> state(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, wmState, wmState, 0, 2), nullptr));
  constexpr std::uint32_t kNormalState = 1;
  if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4 ||
      *static_cast<const std::uint32_t*>(xcb_get_property_value(state.get())) != kNormalState) {
    return "not in the normal state (WM_STATE)";
  }
  const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, id), nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
    return "not viewable";
  }
  const ReplyPtr<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
  if (!tree || tree->parent == tree->root) {
    return "not in a frame";
  }
  const ReplyPtr<xcb_get_property_reply_t> extents(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, id, atomNamed(connection, "_NET_FRAME_EXTENTS"),
                       XCB_ATOM_CARDINAL, 0, 4),
      nullptr));
  if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16) {
    return "no _NET_FRAME_EXTENTS";
  }
  const auto* frame = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
  const ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, tree->root, 0, 0), nullptr));
  if (!origin) {
    return "no position";
  }
  // Qt's own window, which takes in the manager's notices; a widget may go on counting
  // with a frame it saw earlier, and what the back end makes of that is the contract's to check.
  const QWindow* native = window->windowHandle();
  const QPoint client = native->position();
  const QMargins qtFrame = native->frameMargins();
  const QMargins managerFrame(static_cast<int>(frame[0]), static_cast<int>(frame[2]),
                              static_cast<int>(frame[1]), static_cast<int>(frame[3]));
  if (client != QPoint(origin->dst_x, origin->dst_y) || qtFrame != managerFrame) {
    return QStringLiteral(
               "the server has the client at %1,%2 in a frame of %3,%4,%5,%6 (left, top, "
               "right, bottom); Qt has it at %7,%8 in a frame of %9,%10,%11,%12")
        .arg(origin->dst_x)
        .arg(origin->dst_y)
        .arg(managerFrame.left())
        .arg(managerFrame.top())
        .arg(managerFrame.right())
        .arg(managerFrame.bottom())
        .arg(client.x())
        .arg(client.y())
        .arg(qtFrame.left())
        .arg(qtFrame.top())
        .arg(qtFrame.right())
        .arg(qtFrame.bottom())
        .toStdString();
  }
  return "";
}

class QtToolkitDriver final : public ToolkitDriver {
 public:
  ui::Application& application() override { return app_; }

  void pass(std::chrono::milliseconds duration) override {
    QTest::qWait(static_cast<int>(duration.count()));
  }

  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
  }

  void waitUntilShown(ui::Form& form) override {
    QWidget* window = dynamic_cast<qt::QtForm&>(form).window();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
      // The window manager frames and maps the window a moment after it shows, and may move
      // it then; a window shown again still has its last frame in Qt until the manager's
      // notices arrive. Settled twice in a row: the second look follows a round trip through
      // the server after Qt took in every event the first one saw.
      std::string unsettled;
      EXPECT_TRUE(QTest::qWaitFor(
          [window, &unsettled] {
            unsettled = unsettledOnX11(window);
            if (!unsettled.empty()) {
              return false;
            }
            QCoreApplication::processEvents();
            unsettled = unsettledOnX11(window);
            return unsettled.empty();
          },
          10000))
          << "the window manager did not finish showing the window, or Qt did not take it in: "
          << unsettled;
    }
  }

  void pressAndRelease(ui::GlassButton& button, ui::MouseButton which,
                       bool releaseOutside) override {
    QWidget* widget = dynamic_cast<qt::QtGlassButton&>(button).widget();
    pressOn(widget, qtButton(which));
    // Away from the button, still on its window.
    releaseOn(widget, qtButton(which), releaseOutside ? QPoint(widget->width() + 70, 0) : QPoint());
  }

  void pressDownKey(ui::ComboBox& list) override {
    QTest::keyClick(dynamic_cast<qt::QtComboBox&>(list).widget(), Qt::Key_Down);
  }

  void askToClose(ui::Form& form) override { dynamic_cast<qt::QtForm&>(form).window()->close(); }

  void pressHotKey(unsigned modifiers, unsigned virtualKey) override {
    hotKeys_->press(modifiers, virtualKey);
  }

  void whenModal(ui::Form& form, std::function<void()> action) override {
    QWidget* window = dynamic_cast<qt::QtForm&>(form).window();
    tests::whenModal([window, action = std::move(action)](QWidget* modal) {
      EXPECT_EQ(modal, window);
      action();
    });
  }

  std::vector<std::string> errorTexts() override {
    std::vector<std::string> texts;
    for (const auto& shown : errors_.shown) {
      EXPECT_EQ(shown.title, app_.title());
      texts.push_back(shown.text);
    }
    return texts;
  }

  ui::Rect desktop() override {
    const QRect area = QGuiApplication::primaryScreen()->virtualGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
  }

 private:
  static inline int argc = 1;
  static inline char programName[] = "hayamiru";
  static inline char* argv[] = {programName, nullptr};

  PrivateConfigHome config_;
  FakeHotKeys* hotKeys_ = new FakeHotKeys;  // owned by the application
  qt::QtApplication app_{argc, argv, std::unique_ptr<qt::GlobalHotKeys>(hotKeys_)};
  ErrorBoxes errors_;
};

}  // namespace

std::unique_ptr<ToolkitDriver> makeToolkitDriver() {
  return std::make_unique<QtToolkitDriver>();
}

}  // namespace hayamiru::tests
