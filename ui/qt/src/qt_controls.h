#pragma once

// The controls of a form, one class per kind, each a thin wrapper around its Qt widget. The
// widgets are children of the form's window, which deletes them; the wrappers are owned by
// the form and go first. A form's widgets are made when its window is (QtForm), so a wrapper
// keeps what is set on it until its widget exists. Every event handler of the program runs
// through Application::invoke, as the message loop would run it.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "hayamiru/ui/application.h"
#include "hayamiru/ui/controls.h"
#include "hayamiru/ui/form.h"
#include "qt_fonts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace hayamiru::qt {

class GlassButtonWidget;

// What a boxed control takes from its options: its face, its place in the window, and whether
// Tab reaches it (off the tab order it is still reached by clicking it).
inline void applyBoxOptions(QWidget& box, const ui::Font& font, const ui::Rect& bounds,
                            bool tabStop) {
  box.setFont(toQFont(font));
  box.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  box.setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// A control as its form makes it: its widget, in the form's window, once the form has one.
class FormChild {
 public:
  virtual ~FormChild() = default;
  virtual void create(QWidget& parent) = 0;
};

class QtLabel final : public ui::Label, public FormChild {
 public:
  // `makeWindow` makes the form's window, and with it this label's widget: its size follows
  // from the text as drawn.
  QtLabel(const ui::LabelOptions& options, std::function<void()> makeWindow);
  void create(QWidget& parent) override;
  std::string text() const override;
  void setText(const std::string& text) override;
  ui::Rect bounds() const override;

 private:
  ui::LabelOptions options_;  // with the text set before the widget was made
  std::function<void()> makeWindow_;
  QLabel* label_ = nullptr;
  QString shownText() const;
  void showText(const QString& text);
  void fitToText();
  void place(int left, int top, int width, int height);
  bool sameWidthAsShown(const QString& text) const;

  bool autoSize_;
  bool rightJustify_;
  bool digitsOfOneWidth_ = false;
};

class QtEdit final : public ui::Edit, public FormChild {
 public:
  explicit QtEdit(const ui::EditOptions& options) : options_(options) {}
  void create(QWidget& parent) override;
  std::string text() const override;
  void setText(const std::string& text) override;

 private:
  ui::EditOptions options_;  // with the text set before the widget was made
  QLineEdit* edit_ = nullptr;
};

class QtComboBox final : public ui::ComboBox, public FormChild {
 public:
  QtComboBox(const ui::ComboBoxOptions& options, ui::Application& application)
      : options_(options), application_(application) {}
  void create(QWidget& parent) override;
  void clear() override;
  void addItem(const std::string& text) override;
  int itemCount() const override;
  std::string itemText(int index) const override;
  int itemIndex() const override;
  void setItemIndex(int index) override;

  QComboBox* widget() const { return box_; }

 private:
  ui::ComboBoxOptions options_;
  // What the list holds until its widget is made.
  std::vector<std::string> items_;
  int index_ = -1;
  QComboBox* box_ = nullptr;
  ui::Application& application_;
  bool programmatic_ = false;  // a change made by the program, which is no user's change
};

class QtMemo final : public ui::Memo, public FormChild {
 public:
  explicit QtMemo(const ui::MemoOptions& options) : options_(options) {}
  void create(QWidget& parent) override;
  void clear() override;
  void addLine(const std::string& text) override;
  std::string text() const override;

 private:
  void tellAssistiveTechnology();
  ui::MemoOptions options_;
  QString text_;  // until the widget is made
  QPlainTextEdit* memo_ = nullptr;
};

class QtGlassButton final : public ui::GlassButton, public FormChild {
 public:
  QtGlassButton(const ui::GlassButtonOptions& options, ui::Application& application);
  void create(QWidget& parent) override;
  std::string caption() const override { return caption_; }
  void setCaption(const std::string& caption) override;
  bool enabled() const override;
  void setEnabled(bool enabled) override;
  bool bold() const override { return bold_; }
  void setBold(bool bold) override;

  // What the widget reports.
  void mouseDown(ui::MouseButton button);
  void click();

  QWidget* widget() const;

 private:
  ui::Application& application_;
  ui::GlassButtonOptions options_;
  GlassButtonWidget* widget_ = nullptr;
  std::string caption_;
  bool bold_;
  bool enabled_ = true;
};

class QtTimer final : public ui::Timer {
 public:
  QtTimer(int intervalMilliseconds, ui::Application& application);
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override;

 private:
  QTimer timer_;
  ui::Application& application_;
  bool enabled_ = false;
};

}  // namespace hayamiru::qt
