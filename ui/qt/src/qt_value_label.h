#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <array>

namespace hayamiru::qt {

// A label showing a value that changes, several times a second while it runs (the time
// display), as assistive technology reads it over the accessibility bus: a label named by
// what it is followed by its text ("経過時間 00:01:23.456"), with its text also read as text.
// Both are current whenever asked. Assistive technology is told of a change once the text has
// rested, not at every step of a running value: each change would be announced.
//
// The value is the label's own, not QLabel's text: QLabel repaints all of itself at every new
// text, while a running value changes a few digits at a time, and only their cells need to
// be drawn again and sent to the window system.
class ValueLabel final : public QLabel {
 public:
  // Longer than the steps of a running display (300 ms) with room for a late one.
  static constexpr int kRestMs = 1000;

  ValueLabel(QWidget* parent, const QString& name);

  // The name as assistive technology reads it: what the label is, then its value.
  QString accessibleText() const;
  QString value() const { return value_; }
  void setValue(const QString& text);

 protected:
  // Draws the text as a label does, from glyphs shaped once: a running value changes only
  // digits, and where all digits are one width a new value has the glyphs of the last one,
  // in the same places, with other digits. Anything else is drawn as a label draws it.
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool plainlyLaidOut() const;
  bool shape(const QString& outline);
  qreal textLeft() const;
  // Where the digits that differ between two values of the shaped outline are drawn; empty
  // where the values differ in anything else, or nothing is shaped.
  QRect changedDigits(const QString& from, const QString& to) const;

  QString name_;
  QString value_;
  QTimer rest_;
  // The text the glyphs were shaped for, every digit of it a '0'; empty for none.
  QString outline_;
  QList<QGlyphRun> runs_;
  std::array<quint32, 10> digitGlyphs_{};
  // Where each character's glyph may draw, from the text's origin; a digit's cell holds the ink
  // of any digit.
  QList<QRectF> cells_;
  qreal advance_ = 0;
};

}  // namespace hayamiru::qt
