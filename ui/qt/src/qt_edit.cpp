/*
 * Holds a single line of text in options_ until create() copies it into the widget; from then on
 * edit_ alone is read and written, and options_.text goes stale.
 */
#include <QLineEdit>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

void QtEdit::create(QWidget& parent) {
  edit_ = new QLineEdit(&parent);
  applyBoxOptions(*edit_, options_.font, options_.bounds, options_.tabStop);
  edit_->setText(toQString(options_.text));
  edit_->show();
}

std::string QtEdit::text() const {
  return edit_ != nullptr ? toUtf8(edit_->text()) : options_.text;
}

void QtEdit::setText(const std::string& text) {
  if (edit_ == nullptr) {
    options_.text = text;
  } else {
    edit_->setText(toQString(text));
  }
}

}  // namespace hayamiru::qt
