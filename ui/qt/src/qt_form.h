#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "hayamiru/ui/form.h"
#include "hot_key/global_hot_keys.h"
#include "qt_controls.h"

class QEventLoop;

namespace hayamiru::qt {

class QtApplication;
class QtForm;

// The form's top-level widget: it hands the window system's close and hide over to its form.
class FormWindow final : public QWidget {
 public:
  FormWindow(QtForm& form, QWidget* owner, Qt::WindowFlags flags);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QtForm& form_;
};

// A top-level window of a fixed client size with its controls. Its widgets are made when they
// are first needed, at the latest when it is first shown: a dialog the user may never open
// costs the start nothing. Its native window is made at that first showing and kept until the
// form goes: switching stay-on-top changes only the window manager's state of that window.
class QtForm final : public ui::Form {
 public:
  QtForm(QtApplication& application, const ui::FormOptions& options, QtForm* owner);
  ~QtForm() override;
  QtForm(const QtForm&) = delete;
  QtForm& operator=(const QtForm&) = delete;

  ui::Label& addLabel(const ui::LabelOptions& options) override;
  ui::Edit& addEdit(const ui::EditOptions& options) override;
  ui::ComboBox& addComboBox(const ui::ComboBoxOptions& options) override;
  ui::Memo& addMemo(const ui::MemoOptions& options) override;
  ui::GlassButton& addGlassButton(const ui::GlassButtonOptions& options) override;
  ui::Timer& addTimer(int intervalMilliseconds) override;

  std::string caption() const override;
  int top() const override;
  int left() const override;
  void setTop(int top) override;
  void setLeft(int left) override;
  int width() const override;
  int height() const override;
  bool stayOnTop() const override;
  void setStayOnTop(bool stayOnTop) override;
  bool visible() const override;
  void show() override;
  void hide() override;
  void registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) override;
  void unregisterHotKey(std::int32_t id) override;

  // The form's window, made now with its controls if it was not yet.
  QWidget* window() const;
  // Keeps the window above the others as the program asked, except while the desktop asks its
  // user something in a window of its own, which the program's window must not cover.
  void applyStayOnTop();
  // Shows the form application-modal and returns when it has been hidden.
  void runModal();

  // What the window reports.
  void closeRequested(QCloseEvent& event);
  void hidden();

 private:
  void makeWindow();
  void makeBareWindow();
  void makeControls();
  template <typename Control, typename... Arguments>
  Control& add(Arguments&&... arguments);
  void placeOnMainForm();
  QPoint framePosition() const;
  // The frame the window manager has promised while the window is not yet shown.
  QMargins promisedFrame() const;

  QtApplication& application_;
  ui::FormOptions options_;
  QtForm* owner_;
  QPointer<FormWindow> window_;
  bool windowMade_ = false;  // the window may have gone with its owner's since
  bool controlsMade_ = false;
  // The frame's place as the program last asked for it: what top() and left() report where
  // the window system does not tell a program where its window is.
  QPoint askedPlace_;
  bool placed_ = false;
  bool wantsOnTop_;  // what the program asked for; the window may be let down for a while
  mutable std::optional<QMargins> promisedFrame_;
  QEventLoop* modalLoop_ = nullptr;
  // Declared after the window: the controls go before the widgets they wrap.
  std::vector<std::unique_ptr<FormChild>> controls_;  // in tab order
  std::vector<std::unique_ptr<ui::Timer>> timers_;
  std::map<std::int32_t, std::unique_ptr<HotKeyGrab>> hotKeys_;
};

}  // namespace hayamiru::qt
