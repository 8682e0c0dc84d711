#pragma once

// The controls of a form, one class per kind, each a thin wrapper around its Qt widget. The
// widgets are children of the form's window, which deletes them; the wrappers are owned by
// the form and go first. Every event handler of the program runs through
// Application::invoke, as the message loop would run it.

#include <QTimer>
#include <string>

#include "hayamiru/ui/application.h"
#include "hayamiru/ui/controls.h"
#include "hayamiru/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace hayamiru::qt {

class GlassButtonWidget;

class QtLabel final : public ui::Label {
 public:
  QtLabel(QWidget& parent, const ui::LabelOptions& options);
  std::string text() const override;
  void setText(const std::string& text) override;
  ui::Rect bounds() const override;

 private:
  void fitToText();
  void place(int left, int top, int width, int height);
  bool sameWidthAsShown(const QString& text) const;

  QLabel* label_;
  bool autoSize_;
  bool rightJustify_;
  bool digitsOfOneWidth_ = false;
};

class QtEdit final : public ui::Edit {
 public:
  QtEdit(QWidget& parent, const ui::EditOptions& options);
  std::string text() const override;
  void setText(const std::string& text) override;

 private:
  QLineEdit* edit_;
};

class QtComboBox final : public ui::ComboBox {
 public:
  QtComboBox(QWidget& parent, const ui::ComboBoxOptions& options, ui::Application& application);
  void clear() override;
  void addItem(const std::string& text) override;
  int itemCount() const override;
  std::string itemText(int index) const override;
  int itemIndex() const override;
  void setItemIndex(int index) override;

  QComboBox* widget() const { return box_; }

 private:
  QComboBox* box_;
  ui::Application& application_;
  bool programmatic_ = false;  // a change made by the program, which is no user's change
};

class QtMemo final : public ui::Memo {
 public:
  QtMemo(QWidget& parent, const ui::MemoOptions& options);
  void clear() override;
  void addLine(const std::string& text) override;
  std::string text() const override;

 private:
  void tellAssistiveTechnology();
  QPlainTextEdit* memo_;
};

class QtGlassButton final : public ui::GlassButton {
 public:
  QtGlassButton(QWidget& parent, const ui::GlassButtonOptions& options,
                ui::Application& application);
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
  GlassButtonWidget* widget_;
  std::string caption_;
  bool bold_;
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
