#include "qt_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <utility>

#include "hayamiru/ui/placement.h"
#include "qt_application_impl.h"
#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_form_accessibility.h"
#include "qt_frame_extents.h"
#include "qt_text.h"

namespace hayamiru::qt {

namespace {

Qt::WindowFlags flagsFor(const ui::FormOptions& options) {
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (options.border == ui::BorderStyle::Dialog) {
    flags |= Qt::Dialog;
  } else {
    flags |= Qt::Window | Qt::WindowMinimizeButtonHint;
  }
  if (options.stayOnTop) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  return flags;
}

// Whether the window system tells a program where its windows are. A Wayland compositor places
// every window itself and never says where: Qt then reports a made-up place (the origin, less
// its own title bar's margins), which must never reach the settings file.
bool windowSystemReportsPlaces() {
  return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

}  // namespace

FormWindow::FormWindow(QtForm& form, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), form_(form) {}

void FormWindow::closeEvent(QCloseEvent* event) {
  form_.closeRequested(*event);
}

void FormWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising hides the window too, but it stays visible as far as the program is concerned.
  if (!isVisible()) {
    form_.hidden();
  }
}

QtForm::QtForm(QtApplication& application, const ui::FormOptions& options, QtForm* owner)
    : application_(application),
      options_(options),
      owner_(owner),
      askedPlace_(options.left, options.top),
      wantsOnTop_(options.stayOnTop) {}

QtForm::~QtForm() {
  hotKeys_.clear();
  controls_.clear();
  timers_.clear();
  application_.formDestroyed(*this);
  // An owner's window deletes its owned windows with it; this one may be gone already.
  delete window_.data();
}

QWidget* QtForm::window() const {
  if (!windowMade_) {
    const_cast<QtForm*>(this)->makeWindow();
  }
  return window_;
}

void QtForm::makeWindow() {
  makeBareWindow();
  makeControls();
}

void QtForm::makeBareWindow() {
  windowMade_ = true;
  Qt::WindowFlags flags = flagsFor(options_);
  flags.setFlag(Qt::WindowStaysOnTopHint, wantsOnTop_ && !application_.hotKeys().desktopAsks());
  // An owned window is a transient of its owner: kept above it, without a task-bar entry.
  window_ = new FormWindow(*this, owner_ != nullptr ? owner_->window() : nullptr, flags);
  window_->setWindowTitle(toQString(options_.caption));
  // A stopwatch that stays on top is seldom the active window; its hints show all the same,
  // as on Windows.
  window_->setAttribute(Qt::WA_AlwaysShowToolTips);
  window_->setFont(toQFont(options_.font));
  window_->setFixedSize(options_.clientWidth, options_.clientHeight);
  window_->move(askedPlace_);
}

void QtForm::makeControls() {
  controlsMade_ = true;
  for (const auto& control : controls_) {
    control->create(*window_);
  }
}

template <typename Control, typename... Arguments>
Control& QtForm::add(Arguments&&... arguments) {
  auto made = std::make_unique<Control>(std::forward<Arguments>(arguments)...);
  Control& control = *made;
  controls_.push_back(std::move(made));
  if (window_ && controlsMade_) {
    control.create(*window_);
  }
  return control;
}

ui::Label& QtForm::addLabel(const ui::LabelOptions& options) {
  return add<QtLabel>(options, [this] { window(); });
}

ui::Edit& QtForm::addEdit(const ui::EditOptions& options) {
  return add<QtEdit>(options);
}

ui::ComboBox& QtForm::addComboBox(const ui::ComboBoxOptions& options) {
  return add<QtComboBox>(options, application_);
}

ui::Memo& QtForm::addMemo(const ui::MemoOptions& options) {
  return add<QtMemo>(options);
}

ui::GlassButton& QtForm::addGlassButton(const ui::GlassButtonOptions& options) {
  return add<QtGlassButton>(options, application_);
}

ui::Timer& QtForm::addTimer(int intervalMilliseconds) {
  return *timers_.emplace_back(std::make_unique<QtTimer>(intervalMilliseconds, application_));
}

std::string QtForm::caption() const {
  return options_.caption;
}

// A window's position in Qt is that of its frame, as the program counts it. Where the window
// system keeps it to itself, the place the program asked for stands: a settings file then
// keeps the place it held rather than losing it to an invented one.
int QtForm::top() const {
  return windowSystemReportsPlaces() ? framePosition().y() : askedPlace_.y();
}
int QtForm::left() const {
  return windowSystemReportsPlaces() ? framePosition().x() : askedPlace_.x();
}

// A shown window's own view of its frame: the widget learns the window manager's frame only
// when Qt next hands it a move, and until then counts its place without it (a dialog shown
// again read one frame's width and title bar off where it stood).
QPoint QtForm::framePosition() const {
  if (!window_) {
    return askedPlace_;
  }
  const QWindow* native = window_->windowHandle();
  return native != nullptr && window_->isVisible() ? native->framePosition() : window_->pos();
}
void QtForm::setTop(int top) {
  askedPlace_.setY(top);
  if (window_) {
    window_->move(left(), top);
  }
}
void QtForm::setLeft(int left) {
  askedPlace_.setX(left);
  if (window_) {
    window_->move(left, top());
  }
}

// Before the window is first shown, the client size and the frame the window manager has
// promised; then the frame as it is.
int QtForm::width() const {
  if (placed_) {
    return window_->frameGeometry().width();
  }
  return options_.clientWidth + promisedFrame().left() + promisedFrame().right();
}
int QtForm::height() const {
  if (placed_) {
    return window_->frameGeometry().height();
  }
  return options_.clientHeight + promisedFrame().top() + promisedFrame().bottom();
}

QMargins QtForm::promisedFrame() const {
  if (!promisedFrame_) {
    promisedFrame_ = frameExtentsBeforeShowing(*window());
  }
  return *promisedFrame_;
}

bool QtForm::stayOnTop() const {
  return wantsOnTop_;
}

void QtForm::setStayOnTop(bool stayOnTop) {
  wantsOnTop_ = stayOnTop;
  applyStayOnTop();
}

void QtForm::applyStayOnTop() {
  if (!window_) {
    return;  // the window is made as it should be
  }
  const bool onTop = wantsOnTop_ && !application_.hotKeys().desktopAsks();
  Qt::WindowFlags flags = window_->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop) {
    return;
  }
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  // QWidget::setWindowFlags would hide the window, and some platforms make a new native
  // window for it, which would lose the hot key and move and activate the window. Telling
  // the widget and its native window apart changes only the window manager's state of the
  // window (on X11, _NET_WM_STATE_ABOVE by a client message to the root window).
  window_->overrideWindowFlags(flags);
  if (QWindow* native = window_->windowHandle()) {
    native->setFlags(flags);
  }
}

bool QtForm::visible() const {
  return window_ && window_->isVisible();
}

void QtForm::show() {
  if (options_.placement == ui::FormPlacement::MainFormCenter && !placed_) {
    placeOnMainForm();
  }
  placed_ = true;
  if (windowMade_) {
    window_->show();
    return;
  }
  // Asked for at once, the window manager frames and maps the window while the controls are
  // made and their faces loaded; they all exist before the window's first paint, which waits
  // for the event loop.
  makeBareWindow();
  window_->show();
  makeControls();
}

void QtForm::hide() {
  if (window_) {
    window_->hide();
  }
}

void QtForm::registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) {
  // One registration per identifier and window, as on Windows.
  if (hotKeys_.contains(id)) {
    return;
  }
  auto grab = application_.hotKeys().grab(modifiers, virtualKey, [this, id] {
    application_.invoke([&] {
      if (onHotKey) {
        onHotKey(id);
      }
    });
  });
  if (grab) {
    hotKeys_.emplace(id, std::move(grab));
  }
}

void QtForm::unregisterHotKey(std::int32_t id) {
  hotKeys_.erase(id);
}

void QtForm::runModal() {
  QEventLoop loop;
  modalLoop_ = &loop;
  window()->setWindowModality(Qt::ApplicationModal);
  show();
  const QtForm* main = application_.mainForm();
  const QPointer<QWidget> blocked = main != nullptr && main != this ? main->window() : nullptr;
  if (blocked) {
    announceSensitivity(blocked);
  }
  if (window_->isVisible()) {
    loop.exec(QEventLoop::DialogExec);
  }
  modalLoop_ = nullptr;
  if (window_) {
    window_->setWindowModality(Qt::NonModal);
  }
  if (blocked) {
    announceSensitivity(blocked);
  }
}

void QtForm::closeRequested(QCloseEvent& event) {
  if (!application_.invoke(onClose)) {
    event.ignore();
    return;
  }
  event.accept();
  application_.mainFormClosed(*this);
}

void QtForm::hidden() {
  if (modalLoop_ != nullptr) {
    modalLoop_->quit();
  }
}

void QtForm::placeOnMainForm() {
  const QtForm* main = application_.mainForm();
  if (main == nullptr || main == this) {
    return;
  }
  const QWidget* mainWindow = main->window();
  const QRect mainFrame = mainWindow->frameGeometry();
  // This window's frame is not known before it is shown; the main window's is a fair guess.
  const QSize frame = mainFrame.size() - mainWindow->size();
  const QSize outer = QSize(options_.clientWidth, options_.clientHeight) + frame;
  QRect desktop;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    desktop = screen->virtualGeometry();
  }
  const ui::Rect placed = ui::centredPlacement(
      {mainFrame.x(), mainFrame.y(), mainFrame.width(), mainFrame.height()}, outer.width(),
      outer.height(), {desktop.x(), desktop.y(), desktop.width(), desktop.height()});
  askedPlace_ = QPoint(placed.left, placed.top);
  if (window_) {
    window_->move(askedPlace_);
  }
}

}  // namespace hayamiru::qt
