#pragma once

#include <QAbstractButton>

#include "hayamiru/ui/form.h"
#include "qt_glass_painter.h"

namespace hayamiru::qt {

class QtGlassButton;

// The glass button's widget. A QAbstractButton for what assistive technology and the
// keyboard expect of a push button (its role, its caption as name, Space on a focused
// button); the mouse it handles itself, because the program sees every button's press, and
// the press comes before the pressed look and before the click.
class GlassButtonWidget final : public QAbstractButton {
 public:
  GlassButtonWidget(QWidget& parent, const ui::GlassButtonOptions& options, QtGlassButton& owner);

  void setCaption(const QString& caption);
  void setBoldCaption(bool bold);
  // The glow: the left mouse button held on the button, while the pointer is over it. Space
  // on a focused button clicks it without it.
  bool pressedLook() const { return leftHeld_ && pointerInside_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QtGlassButton& owner_;
  GlassLook look_;
  QFont font_;
  QColor disabledCaption_;
  QString caption_;
  bool leftHeld_ = false;  // the left button went down here and is not yet released
  bool pointerInside_ = false;
};

}  // namespace hayamiru::qt
