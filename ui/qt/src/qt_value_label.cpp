#include "qt_value_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QStyle>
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

}  // namespace hayamiru::qt
