#include <QLineEdit>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

QtEdit::QtEdit(QWidget& parent, const ui::EditOptions& options) : edit_(new QLineEdit(&parent)) {
  edit_->setFont(toQFont(options.font));
  edit_->setGeometry(options.bounds.left, options.bounds.top, options.bounds.width,
                     options.bounds.height);
  // Off the tab order, the box is still reached by clicking it.
  edit_->setFocusPolicy(options.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  edit_->setText(toQString(options.text));
  edit_->show();
}

std::string QtEdit::text() const {
  return toUtf8(edit_->text());
}

void QtEdit::setText(const std::string& text) {
  edit_->setText(toQString(text));
}

}  // namespace hayamiru::qt
