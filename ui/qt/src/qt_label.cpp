#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <utility>

#include "hayamiru/ui/label_fit.h"
#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"
#include "qt_value_label.h"

namespace hayamiru::qt {

namespace {

bool digitsOfOneWidth(const QFont& font) {
  const QFontMetrics metrics(font);
  const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero) {
      return false;
    }
  }
  return true;
}

bool isDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

QtLabel::QtLabel(const ui::LabelOptions& options, std::function<void()> makeWindow)
    : options_(options),
      makeWindow_(std::move(makeWindow)),
      autoSize_(options.autoSize),
      rightJustify_(options.rightJustify) {}

void QtLabel::create(QWidget& parent) {
  label_ = options_.accessibleName.empty()
               ? new QLabel(&parent)
               : new ValueLabel(&parent, toQString(options_.accessibleName));
  label_->setTextFormat(Qt::PlainText);
  label_->setFont(toQFont(options_.font));
  label_->setAlignment((rightJustify_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  place(options_.bounds.left, options_.bounds.top, options_.bounds.width, options_.bounds.height);
  showText(toQString(options_.text));
  digitsOfOneWidth_ = autoSize_ && digitsOfOneWidth(label_->font());
  fitToText();
  label_->show();  // also when added to a form already on screen
}

std::string QtLabel::text() const {
  return label_ != nullptr ? toUtf8WithCrLf(shownText()) : options_.text;
}

// A value label keeps its text as its value (ValueLabel says why).
QString QtLabel::shownText() const {
  const auto* value = dynamic_cast<const ValueLabel*>(label_);
  return value != nullptr ? value->value() : label_->text();
}

void QtLabel::showText(const QString& text) {
  if (auto* value = dynamic_cast<ValueLabel*>(label_)) {
    value->setValue(text);
  } else {
    label_->setText(text);
  }
}

void QtLabel::setText(const std::string& text) {
  if (label_ == nullptr) {
    options_.text = text;
    return;
  }
  const QString next = toQString(text);
  const bool sameWidth = sameWidthAsShown(next);
  showText(next);
  if (!sameWidth) {
    fitToText();
  }
}

// A running display changes only digits, several times a second; where all digits are one
// width, as in the faces a display uses, its size stays and need not be measured again.
bool QtLabel::sameWidthAsShown(const QString& text) const {
  const QString shown = shownText();
  if (!digitsOfOneWidth_ || text.size() != shown.size()) {
    return false;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != shown[i] && !(isDigit(text[i]) && isDigit(shown[i]))) {
      return false;
    }
  }
  return true;
}

ui::Rect QtLabel::bounds() const {
  if (label_ == nullptr) {
    makeWindow_();
  }
  const QRect geometry = label_->geometry();
  return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void QtLabel::fitToText() {
  if (!autoSize_) {
    return;
  }
  const QFontMetrics metrics(label_->font());
  const QSize text = metrics.size(0, shownText());
  const QSize size(text.width(), std::max(text.height(), metrics.height()));
  const ui::Rect fitted =
      ui::fittedLabelBounds(bounds(), size.width(), size.height(), rightJustify_);
  place(fitted.left, fitted.top, fitted.width, fitted.height);
}

// A label's size is the program's to set, never a layout's: fixed, so that a new text (the
// running display's, several times a second) asks the window for no new layout and only
// repaints the label.
void QtLabel::place(int left, int top, int width, int height) {
  label_->setFixedSize(width, height);
  label_->move(left, top);
}

}  // namespace hayamiru::qt
