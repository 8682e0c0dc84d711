#include <QComboBox>
#include <QProxyStyle>

#include "hayamiru/ui/selection.h"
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

void QtComboBox::create(QWidget& parent) {
  box_ = new QComboBox(&parent);
  applyBoxOptions(*box_, options_.font, options_.bounds, options_.tabStop);
  auto* style = new DropDownListStyle;
  style->setParent(box_);
  box_->setStyle(style);
  box_->setMaxVisibleItems(options_.dropDownCount);
  box_->setEditable(false);
  {
    const ProgrammaticChange change(programmatic_);
    for (const std::string& item : items_) {
      box_->addItem(toQString(item));
    }
    box_->setCurrentIndex(index_);
  }
  items_.clear();
  box_->show();
  // Every change of the selection, by mouse, keyboard or wheel, unless the program made it.
  QObject::connect(box_, &QComboBox::currentIndexChanged, box_, [this] {
    if (!programmatic_) {
      application_.invoke(onChange);
    }
  });
}

void QtComboBox::clear() {
  if (box_ == nullptr) {
    items_.clear();
    index_ = -1;
    return;
  }
  const ProgrammaticChange change(programmatic_);
  box_->clear();
}

void QtComboBox::addItem(const std::string& text) {
  if (box_ == nullptr) {
    items_.push_back(text);
    return;
  }
  const ProgrammaticChange change(programmatic_);
  const int before = box_->currentIndex();
  box_->addItem(toQString(text));
  // Qt selects the first item added to an empty list; a Windows list stays without one.
  if (before == -1) {
    box_->setCurrentIndex(-1);
  }
}

int QtComboBox::itemCount() const {
  return box_ != nullptr ? box_->count() : static_cast<int>(items_.size());
}

std::string QtComboBox::itemText(int index) const {
  if (box_ == nullptr) {
    return index >= 0 && index < itemCount() ? items_[static_cast<std::size_t>(index)]
                                             : std::string();
  }
  return toUtf8(box_->itemText(index));
}

int QtComboBox::itemIndex() const {
  return box_ != nullptr ? box_->currentIndex() : index_;
}

void QtComboBox::setItemIndex(int index) {
  if (box_ == nullptr) {
    index_ = ui::selectionFor(index, itemCount());
    return;
  }
  const ProgrammaticChange change(programmatic_);
  box_->setCurrentIndex(ui::selectionFor(index, box_->count()));
}

}  // namespace hayamiru::qt
