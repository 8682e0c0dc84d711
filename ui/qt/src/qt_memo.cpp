#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

QtMemo::QtMemo(QWidget& parent, const ui::MemoOptions& options)
    : memo_(new QPlainTextEdit(&parent)) {
  memo_->setFont(toQFont(options.font));
  memo_->setGeometry(options.bounds.left, options.bounds.top, options.bounds.width,
                     options.bounds.height);
  memo_->setLineWrapMode(options.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo_->setVerticalScrollBarPolicy(options.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAsNeeded);
  memo_->setFocusPolicy(options.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  memo_->setTabChangesFocus(true);
  // The box reads as part of the form, in the form's colour rather than an edit box's white.
  QPalette palette = memo_->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  memo_->setPalette(palette);
  memo_->show();
}

void QtMemo::clear() {
  memo_->clear();
  tellAssistiveTechnology();
}

void QtMemo::addLine(const std::string& text) {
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
  return toUtf8WithCrLf(memo_->toPlainText());
}

}  // namespace hayamiru::qt
