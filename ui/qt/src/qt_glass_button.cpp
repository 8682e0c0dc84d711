#include "qt_glass_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

namespace {

std::optional<ui::MouseButton> programButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return ui::MouseButton::Left;
    case Qt::RightButton:
      return ui::MouseButton::Right;
    case Qt::MiddleButton:
      return ui::MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

// QAbstractButton takes "&" as the mark of a keyboard mnemonic; a caption means it literally.
QString withoutMnemonics(QString caption) {
  return caption.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

GlassButtonWidget::GlassButtonWidget(QWidget& parent, const ui::GlassButtonOptions& options,
                                     QtGlassButton& owner)
    : QAbstractButton(&parent),
      owner_(owner),
      look_{parent.palette().color(QPalette::Window),
            toQColor(options.backColor),
            toQColor(options.innerBorderColor),
            toQColor(options.outerBorderColor),
            toQColor(options.shineColor),
            toQColor(options.glowColor),
            options.cornerRadius},
      font_(toQFont(options.font)),
      disabledCaption_(toQColor(options.disabledCaptionColor)) {
  setGeometry(options.bounds.left, options.bounds.top, options.bounds.width, options.bounds.height);
  setFocusPolicy(options.tabStop ? Qt::StrongFocus : Qt::NoFocus);
  setFont(font_);
  if (!options.hint.empty()) {
    setToolTip(toQString(options.hint));
  }
  setCaption(toQString(options.caption));
  show();
}

void GlassButtonWidget::setCaption(const QString& caption) {
  caption_ = caption;
  setText(withoutMnemonics(caption));
  update();
}

void GlassButtonWidget::setBoldCaption(bool bold) {
  font_.setBold(bold);
  setFont(font_);
  update();
}

void GlassButtonWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  GlassLook look = look_;
  look.background = palette().color(QPalette::Window);
  const QRectF area(rect());
  paintGlassFace(painter, area, look, pressedLook() && isEnabled());
  paintGlassCaption(
      painter, area, caption_, font_,
      isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText) : disabledCaption_);
}

void GlassButtonWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const std::optional<ui::MouseButton> button = programButton(event->button());
  if (!button) {
    return;
  }
  // The handler may open a modal window and run events for a long time meanwhile; this
  // widget may be gone when it returns.
  const QPointer<GlassButtonWidget> self(this);
  owner_.mouseDown(*button);
  if (self && *button == ui::MouseButton::Left && isEnabled()) {
    leftHeld_ = true;
    pointerInside_ = true;
    update();
  }
}

void GlassButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !leftHeld_) {
    return;
  }
  leftHeld_ = false;
  update();
  if (isEnabled() && rect().contains(event->position().toPoint())) {
    owner_.click();
  }
}

void GlassButtonWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // While held, the glow follows the pointer out of the button and back.
  const bool inside = rect().contains(event->position().toPoint());
  if (leftHeld_ && inside != pointerInside_) {
    pointerInside_ = inside;
    update();
  }
}

void GlassButtonWidget::keyPressEvent(QKeyEvent* event) {
  // Enter clicks a focused button at once, as push buttons on Windows do; Space goes the
  // usual way and clicks on release.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    if (!event->isAutoRepeat() && isEnabled()) {
      owner_.click();
    }
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

// A second press in quick succession is a press like the first, as on a Windows button.
void GlassButtonWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

void GlassButtonWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    leftHeld_ = false;
  }
  QAbstractButton::changeEvent(event);
}

QtGlassButton::QtGlassButton(QWidget& parent, const ui::GlassButtonOptions& options,
                             ui::Application& application)
    : application_(application),
      widget_(new GlassButtonWidget(parent, options, *this)),
      caption_(options.caption),
      bold_(options.font.bold) {
  // Space on a focused button, and assistive technology's "press", click it.
  QObject::connect(widget_, &QAbstractButton::clicked, widget_, [this] { click(); });
}

void QtGlassButton::setCaption(const std::string& caption) {
  caption_ = caption;
  widget_->setCaption(toQString(caption));
}

bool QtGlassButton::enabled() const {
  return widget_->isEnabled();
}

void QtGlassButton::setEnabled(bool enabled) {
  widget_->setEnabled(enabled);
}

void QtGlassButton::setBold(bool bold) {
  bold_ = bold;
  widget_->setBoldCaption(bold);
}

void QtGlassButton::mouseDown(ui::MouseButton button) {
  application_.invoke([&] {
    if (onMouseDown) {
      onMouseDown(button);
    }
  });
}

void QtGlassButton::click() {
  application_.invoke(onClick);
}

}  // namespace hayamiru::qt
