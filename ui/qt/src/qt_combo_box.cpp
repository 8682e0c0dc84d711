#include <QComboBox>
#include <QProxyStyle>

#include "qt_controls.h"
#include "qt_fonts.h"
#include "qt_text.h"

namespace hayamiru::qt {

namespace {

// Marks the changes the program makes itself, which must not look like the user's.
class ProgrammaticChange {
 public:
  explicit ProgrammaticChange(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~ProgrammaticChange() { flag_ = before_; }
  ProgrammaticChange(const ProgrammaticChange&) = delete;
  ProgrammaticChange& operator=(const ProgrammaticChange&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// Styles that open a selection-only list as a menu over the box (Fusion among them) show all
// its items, as tall as the screen; a Windows list drops down below the box with a set number
// of rows and scrolls.
class DropDownListStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

QtComboBox::QtComboBox(QWidget& parent, const ui::ComboBoxOptions& options,
                       ui::Application& application)
    : box_(new QComboBox(&parent)), application_(application) {
  box_->setFont(toQFont(options.font));
  box_->setGeometry(options.bounds.left, options.bounds.top, options.bounds.width,
                    options.bounds.height);
  auto* style = new DropDownListStyle;
  style->setParent(box_);
  box_->setStyle(style);
  box_->setMaxVisibleItems(options.dropDownCount);
  box_->setFocusPolicy(options.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  box_->setEditable(false);
  box_->show();
  // Every change of the selection, by mouse, keyboard or wheel, unless the program made it.
  QObject::connect(box_, &QComboBox::currentIndexChanged, box_, [this] {
    if (!programmatic_) {
      application_.invoke(onChange);
    }
  });
}

void QtComboBox::clear() {
  const ProgrammaticChange change(programmatic_);
  box_->clear();
}

void QtComboBox::addItem(const std::string& text) {
  const ProgrammaticChange change(programmatic_);
  const int before = box_->currentIndex();
  box_->addItem(toQString(text));
  // Qt selects the first item added to an empty list; a Windows list stays without one.
  if (before == -1) {
    box_->setCurrentIndex(-1);
  }
}

int QtComboBox::itemCount() const {
  return box_->count();
}

std::string QtComboBox::itemText(int index) const {
  return toUtf8(box_->itemText(index));
}

int QtComboBox::itemIndex() const {
  return box_->currentIndex();
}

void QtComboBox::setItemIndex(int index) {
  const ProgrammaticChange change(programmatic_);
  box_->setCurrentIndex(index >= 0 && index < box_->count() ? index : -1);
}

}  // namespace hayamiru::qt
