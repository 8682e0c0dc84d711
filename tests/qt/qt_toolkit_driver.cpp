// The contract suite's driver for the Qt back end: real time and Qt's event loop, a person's
// input through the window system's path, and the hot-key mechanism played by the test (the
// real X11 and portal mechanisms have suites of their own).

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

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
      // The window manager frames the window a moment after it shows, and may move it; one
      // that draws no frame is not waited for longer.
      static_cast<void>(QTest::qWaitFor(
          [window] { return window->frameGeometry() != window->geometry(); }, 2000));
      QTest::qWait(100);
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
