#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

void QtMemo::create(QWidget& parent) {
  memo_ = new QPlainTextEdit(&parent);
  applyBoxOptions(*memo_, options_.font, options_.bounds, options_.tabStop);
  memo_->setLineWrapMode(options_.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo_->setVerticalScrollBarPolicy(options_.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
  memo_->setTabChangesFocus(true);
  // The box reads as part of the form, in the form's colour rather than an edit box's white.
  QPalette palette = memo_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  memo_->setPalette(palette);
  memo_->setPlainText(text_);
  text_.clear();
  tellAssistiveTechnology();
  memo_->show();
}

void QtMemo::clear() {
  if (memo_ == nullptr) {
    text_.clear();
    return;
  }
  memo_->clear();
  tellAssistiveTechnology();
}

void QtMemo::addLine(const std::string& text) {
  if (memo_ == nullptr) {
    text_ += toQString(text) + u'\n';
    return;
  }
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(toQString(text) + u'\n');
  tellAssistiveTechnology();
}

// A screen reader reads the text as the box's name, as it reads a label's, whether or not the
// Qt at hand offers the box's text over AT-SPI's text interface: the text is what tells why a
// key does not work and what to do.
void QtMemo::tellAssistiveTechnology() {
  memo_->setAccessibleName(memo_->toPlainText().trimmed());
}

std::string QtMemo::text() const {
  return toUtf8WithCrLf(memo_ != nullptr ? memo_->toPlainText() : text_);
}

}  // namespace hayamiru::qt
