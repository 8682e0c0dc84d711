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
    const QString all = label()->value();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(label()->value().size()); }
  QRect characterRect(int offset) const override {
    const QString all = label()->value();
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
  // Filled with the window's own colour by the label itself, so that drawing its digits again
  // draws nothing of the window under it.
  setAutoFillBackground(true);
  rest_.setSingleShot(true);
  rest_.setInterval(kRestMs);
  QObject::connect(&rest_, &QTimer::timeout, this, [this] {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  });
}

QString ValueLabel::accessibleText() const {
  return name_ + u' ' + value_;
}

void ValueLabel::setValue(const QString& text) {
  if (text == value_) {
    return;
  }
  const QRect changed = changedDigits(value_, text);
  value_ = text;
  if (changed.isEmpty()) {
    // All of it drawn again, by the shaped glyphs or as a label draws it; QLabel may hold this
    // text already, from before the steps it did not hear of, and then repaints nothing.
    setText(text);
    update();
  } else {
    // Drawn and sent at once: a step of a running value then costs the event loop one wake.
    repaint(changed);
  }
  if (QAccessible::isActive()) {
    rest_.start();
  }
}

QRect ValueLabel::changedDigits(const QString& from, const QString& to) const {
  if (outline_.isEmpty() || from.size() != outline_.size() || to.size() != outline_.size() ||
      runs_.size() != 1 || !plainlyLaidOut() || outlineOf(from) != outline_ ||
      outlineOf(to) != outline_) {
    return {};
  }
  QRectF changed;
  for (qsizetype i = 0; i < to.size(); ++i) {
    if (from[i] != to[i]) {
      changed |= cells_[i];
    }
  }
  changed.translate(textLeft(), contentsRect().y());
  // Whole pixels, with one more on each side for the edge of a smoothed glyph.
  return changed.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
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
  // Where each glyph may draw, from the text's origin: a digit's cell holds any digit's ink.
  const QRawFont face = runs.front().rawFont();
  QRectF digitInk;
  for (const quint32 glyph : digits) {
    digitInk |= face.boundingRect(glyph);
  }
  const QList<QPointF> positions = runs.front().positions();
  const QList<quint32> glyphIndexes = runs.front().glyphIndexes();
  cells_.clear();
  for (qsizetype i = 0; i < outline.size(); ++i) {
    const QRectF ink = isDigit(outline[i]) ? digitInk : face.boundingRect(glyphIndexes[i]);
    cells_.push_back(
        (ink | QRectF(0, ink.top(), digitWidth, ink.height())).translated(positions[i]));
  }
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

qreal ValueLabel::textLeft() const {
  const QRect contents = contentsRect();
  return (alignment() & Qt::AlignRight) != 0 ? contents.x() + contents.width() - advance_
                                             : contents.x();
}

void ValueLabel::paintEvent(QPaintEvent* event) {
  const QString& shown = value_;
  const QString outline = outlineOf(shown);
  if (!plainlyLaidOut() || outline.isEmpty() || (outline != outline_ && !shape(outline))) {
    if (text() != shown) {
      setText(shown);
    }
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // The pen a label's text gets from the style: the palette's colour for the window's state.
  QStyleOption option;
  option.initFrom(this);
  painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
  // Only the glyphs whose cells are to be drawn again: most steps of a running value change the
  // last few digits.
  const QPointF origin(textLeft(), contentsRect().y());
  const QRectF dirty = QRectF(event->rect()).translated(-origin);
  QGlyphRun run = runs_.front();
  const QList<quint32> shaped = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  QList<quint32> glyphs;
  QList<QPointF> places;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (cells_[i].intersects(dirty)) {
      const QChar c = shown[i];
      glyphs.push_back(isDigit(c) ? digitGlyphs_[c.unicode() - u'0'] : shaped[i]);
      places.push_back(positions[i]);
    }
  }
  run.setRawData(glyphs.constData(), places.constData(), glyphs.size());
  painter.drawGlyphRun(origin, run);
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
