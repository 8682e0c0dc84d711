#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

QtLabel::QtLabel(QWidget& parent, const ui::LabelOptions& options)
    : label_(new QLabel(&parent)),
      autoSize_(options.autoSize),
      rightJustify_(options.rightJustify) {
  label_->setTextFormat(Qt::PlainText);
  label_->setFont(toQFont(options.font));
  label_->setAlignment((rightJustify_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  label_->setGeometry(options.bounds.left, options.bounds.top, options.bounds.width,
                      options.bounds.height);
  label_->setText(toQString(options.text));
  if (!options.accessibleName.empty()) {
    label_->setAccessibleName(toQString(options.accessibleName));
  }
  fitToText();
  label_->show();  // also when added to a form already on screen
}

std::string QtLabel::text() const {
  return toUtf8WithCrLf(label_->text());
}

void QtLabel::setText(const std::string& text) {
  label_->setText(toQString(text));
  fitToText();
}

ui::Rect QtLabel::bounds() const {
  const QRect geometry = label_->geometry();
  return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void QtLabel::fitToText() {
  if (!autoSize_) {
    return;
  }
  const QFontMetrics metrics(label_->font());
  const QSize text = metrics.size(0, label_->text());
  const QSize size(text.width(), std::max(text.height(), metrics.height()));
  const QRect current = label_->geometry();
  // Right-justified, the right edge stays put and the text grows or shrinks to the left.
  const int left = rightJustify_ ? current.x() + current.width() - size.width() : current.x();
  label_->setGeometry(left, current.y(), size.width(), size.height());
}

}  // namespace hayamiru::qt
