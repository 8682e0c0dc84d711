#include "qt_value_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <algorithm>

namespace hayamiru::qt {

namespace {

// A static text with its text as the text interface: the name carries the value for readers
// that read a label's name, the text interface for those that read its text.
class ValueLabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ValueLabelAccessible(ValueLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      return label()->accessibleText();
    }
    return QAccessibleWidget::text(t);
  }

  // Read only, nothing selected, no cursor.
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString all = label()->text();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(label()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString all = label()->text();
    if (offset < 0 || offset >= all.size()) {
      return {};
    }
    // Right-justified or not, the text lies in the label as the label draws it.
    const QFontMetrics metrics(label()->font());
    const QRect drawn = QStyle::alignedRect(label()->layoutDirection(), label()->alignment(),
                                            metrics.size(0, all), label()->contentsRect());
    const int left = drawn.left() + metrics.horizontalAdvance(all.left(offset));
    const QRect local(left, drawn.top(), metrics.horizontalAdvance(all.at(offset)), drawn.height());
    return QRect(label()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    for (int offset = 0; offset < characterCount(); ++offset) {
      if (characterRect(offset).contains(point)) {
        return offset;
      }
    }
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = offset;
    *endOffset = offset;
    return {};
  }

 private:
  ValueLabel* label() const { return static_cast<ValueLabel*>(widget()); }
};

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The text with each digit a '0': texts of one outline differ only in digits.
QString outlineOf(const QString& text) {
  QString outline = text;
  for (QChar& c : outline) {
    if (isDigit(c)) {
      c = u'0';
    }
  }
  return outline;
}

QAccessibleInterface* valueLabelAccessible(const QString& /*className*/, QObject* object) {
  auto* label = dynamic_cast<ValueLabel*>(object);
  return label != nullptr ? new ValueLabelAccessible(label) : nullptr;
}

}  // namespace

ValueLabel::ValueLabel(QWidget* parent, const QString& name) : QLabel(parent), name_(name) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(valueLabelAccessible);
    return true;
  }();
  static_cast<void>(factoryInstalled);
  // Qt's own name for a label is its text; a set accessible name keeps Qt from announcing
  // every change of the text itself.
  setAccessibleName(name);
  rest_.setSingleShot(true);
  rest_.setInterval(kRestMs);
  QObject::connect(&rest_, &QTimer::timeout, this, [this] {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  });
}

QString ValueLabel::accessibleText() const {
  return name_ + u' ' + text();
}

void ValueLabel::setValueText(const QString& text) {
  if (text == this->text()) {
    return;
  }
  setText(text);
  if (QAccessible::isActive()) {
    rest_.start();
  }
}

// Shaped as QPainter::drawText lays out a label's plain text: one line, right or left in the
// contents. Only texts whose glyphs stand one for one for their characters qualify.
bool ValueLabel::shape(const QString& outline) {
  outline_.clear();
  runs_.clear();
  const QFontMetricsF metrics(font());
  const qreal digitWidth = metrics.horizontalAdvance(u'0');
  for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
    if (metrics.horizontalAdvance(QChar(digit)) != digitWidth) {
      return false;
    }
  }
  QTextLayout layout(outline, font(), this);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  qsizetype glyphs = 0;
  for (const QGlyphRun& run : runs) {
    glyphs += run.glyphIndexes().size();
  }
  // One run: every character from one face, whose digits are what a new value takes.
  if (layout.lineCount() != 1 || runs.size() != 1 || glyphs != outline.size() ||
      outline.isRightToLeft()) {
    return false;
  }
  const QList<quint32> digits =
      runs.front().rawFont().glyphIndexesForString(QStringLiteral("0123456789"));
  if (digits.size() != 10) {
    return false;
  }
  std::copy(digits.begin(), digits.end(), digitGlyphs_.begin());
  runs_ = runs;
  advance_ = line.horizontalAdvance();
  outline_ = outline;
  return true;
}

// Where the label lays its text out as this does: one line at the top, to the left or the
// right, with no frame, margin or indent.
bool ValueLabel::plainlyLaidOut() const {
  const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
  return (alignment() & Qt::AlignVertical_Mask) == Qt::AlignTop &&
         (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight) && margin() == 0 &&
         indent() <= 0 && frameWidth() == 0 && layoutDirection() == Qt::LeftToRight && !wordWrap();
}

void ValueLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  const QString outline = outlineOf(shown);
  if (!plainlyLaidOut() || outline.isEmpty() || (outline != outline_ && !shape(outline))) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // The pen a label's text gets from the style: the palette's colour for the window's state.
  QStyleOption option;
  option.initFrom(this);
  painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
  const QRect contents = contentsRect();
  const qreal left = (alignment() & Qt::AlignRight) != 0
                         ? contents.x() + contents.width() - advance_
                         : contents.x();
  qsizetype at = 0;
  for (QGlyphRun run : runs_) {
    QList<quint32> glyphs = run.glyphIndexes();
    for (quint32& glyph : glyphs) {
      const QChar c = shown.at(at++);
      if (isDigit(c)) {
        glyph = digitGlyphs_[c.unicode() - u'0'];
      }
    }
    run.setGlyphIndexes(glyphs);
    painter.drawGlyphRun(QPointF(left, contents.y()), run);
  }
}

void ValueLabel::changeEvent(QEvent* event) {
  // Another face or size: shaped again at the next paint.
  if (event->type() == QEvent::FontChange) {
    outline_.clear();
    runs_.clear();
  }
  QLabel::changeEvent(event);
}

}  // namespace hayamiru::qt
