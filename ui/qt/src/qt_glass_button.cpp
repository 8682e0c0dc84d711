#include "qt_glass_button.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cstdint>
#include <span>
#include <vector>

#include "hayamiru/ui/caption_lines.h"
#include "hayamiru/ui/glass_painter.h"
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

ui::Rgb rgbOf(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// The face as the toolkit paints it for every platform, in an image of the widget's size.
QImage glassFace(int width, int height, const ui::GlassLook& look, bool pressed) {
  QImage face(width, height, QImage::Format_RGB32);
  const std::span<std::uint32_t> pixels(reinterpret_cast<std::uint32_t*>(face.bits()),
                                        static_cast<std::size_t>(face.sizeInBytes()) / 4);
  ui::paintGlassFace(pixels, width, height, look, pressed);
  // RGB32 wants its unused top byte set; the painter leaves it clear, as a DIB has it.
  for (std::uint32_t& pixel : pixels) {
    pixel |= 0xFF000000u;
  }
  return face;
}

}  // namespace

GlassButtonWidget::GlassButtonWidget(QWidget& parent, const ui::GlassButtonOptions& options,
                                     QtGlassButton& owner)
    : QAbstractButton(&parent), owner_(owner), options_(options), font_(toQFont(options.font)) {
  setGeometry(options.bounds.left, options.bounds.top, options.bounds.width, options.bounds.height);
  setFocusPolicy(options.tabStop ? Qt::StrongFocus : Qt::NoFocus);
  setFont(font_);
  if (!options.hint.empty()) {
    setToolTip(toQString(options.hint));
  }
  setCaption(options.caption);
  show();
}

void GlassButtonWidget::setCaption(const std::string& caption) {
  caption_ = caption;
  setText(withoutMnemonics(toQString(caption)));
  update();
}

void GlassButtonWidget::setBoldCaption(bool bold) {
  font_.setBold(bold);
  setFont(font_);
  update();
}

void GlassButtonWidget::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) {
    return;
  }
  QPainter painter(this);
  const ui::GlassLook look = ui::glassLookFor(options_, rgbOf(palette().color(QPalette::Window)));
  painter.drawImage(0, 0, glassFace(width(), height(), look, pressedLook() && isEnabled()));

  const ui::Rgb colour = ui::glassCaptionColour(
      options_, isEnabled(), rgbOf(palette().color(QPalette::Active, QPalette::WindowText)));
  painter.setFont(font_);
  painter.setPen(QColor(colour.red, colour.green, colour.blue));
  const std::vector<std::string> lines = ui::captionLines(caption_);
  const int lineHeight = QFontMetrics(font_).height();
  const int top = ui::centredLinesTop(height(), lineHeight, static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    painter.drawText(QRect(0, top + lineHeight * static_cast<int>(i), width(), lineHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, toQString(lines[i]));
  }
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

QtGlassButton::QtGlassButton(const ui::GlassButtonOptions& options, ui::Application& application)
    : application_(application),
      options_(options),
      caption_(options.caption),
      bold_(options.font.bold) {}

void QtGlassButton::create(QWidget& parent) {
  options_.caption = caption_;
  options_.font.bold = bold_;
  widget_ = new GlassButtonWidget(parent, options_, *this);
  widget_->setEnabled(enabled_);
  // Space on a focused button, and assistive technology's "press", click it.
  QObject::connect(widget_, &QAbstractButton::clicked, widget_, [this] { click(); });
}

void QtGlassButton::setCaption(const std::string& caption) {
  caption_ = caption;
  if (widget_ != nullptr) {
    widget_->setCaption(caption);
  }
}

bool QtGlassButton::enabled() const {
  return widget_ != nullptr ? widget_->isEnabled() : enabled_;
}

void QtGlassButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_ != nullptr) {
    widget_->setEnabled(enabled);
  }
}

void QtGlassButton::setBold(bool bold) {
  bold_ = bold;
  if (widget_ != nullptr) {
    widget_->setBoldCaption(bold);
  }
}

QWidget* QtGlassButton::widget() const {
  return widget_;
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
