#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "hayamiru/ui/form.h"
#include "win32_controls.h"
#include "win32_key_hold_watch.h"

namespace hayamiru::win32 {

class Win32Application;

// A top-level window with its controls. The main window (one with no owner) exists, hidden,
// from construction on, so hot keys and timers can be bound to it before it is first shown.
// An owned window (a dialog) and its controls are made at its first showing, or sooner when
// a hot key or a timer needs it: most runs never open the dialog, and start-up need not wait
// for it. Until then the form keeps its place and the controls what is set on them.
class Win32Form final : public ui::Form, public ControlHost {
 public:
  Win32Form(Win32Application& application, const ui::FormOptions& options, Win32Form* owner);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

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
  bool stayOnTop() const override { return stayOnTop_; }
  void setStayOnTop(bool stayOnTop) override;
  bool visible() const override;
  void show() override;
  void hide() override;
  void registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) override;
  void unregisterHotKey(std::int32_t id) override;

  HWND handle() const override { return handle_; }
  Win32Application& application() const override { return application_; }
  int nextControlId() override { return nextControlId_++; }
  Tooltip& tooltip() override;
  HWND madeHandle() override;
  void relayMouseToHints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Shows the window with a ShowWindow command; the first showing also places it.
  void showWith(int showCommand);
  // Whether the window is being shown modally: its close then ends the modal loop.
  bool modal() const { return modal_; }
  void setModal(bool modal) { modal_ = modal; }

  static void registerWindowClass(HINSTANCE instance);

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void close();
  void activated();
  void placeForFirstShowing();
  // Makes the window and its controls' windows, if they are not made yet.
  void makeWindow();
  // Destroys a window made but never shown, its controls keeping what they showed, so that
  // makeWindow makes it again.
  void unmakeWindow();
  ChildWindow* childOf(HWND window) const;
  // The outer rectangle, or for a minimised window the one it is restored to.
  RECT outerRect() const;
  void moveTo(int left, int top);
  static void setTopmost(HWND window, bool topmost);

  template <class Control, class Options>
  Control& adopt(const Options& options) {
    auto control = std::make_unique<Control>(*this, options);
    if (handle_ != nullptr) {
      control->makeWindow(*this);
    }
    Control& added = *control;
    children_.push_back(std::move(control));
    return added;
  }

  Win32Application& application_;
  ui::FormPlacement placement_;
  std::string caption_;
  DWORD style_;
  DWORD exStyle_;  // but the topmost state, which stayOnTop_ holds
  Win32Form* owner_;
  RECT outerRect_;  // where the window will stand, until it is made
  HWND handle_ = nullptr;
  bool windowMade_ = false;
  bool stayOnTop_;
  bool shownBefore_ = false;
  bool modal_ = false;
  HWND lastFocus_ = nullptr;
  int nextControlId_ = 100;
  UINT_PTR nextTimerId_ = 1;
  std::vector<std::unique_ptr<ChildWindow>> children_;
  std::vector<std::unique_ptr<Win32Timer>> timers_;
  std::unique_ptr<Tooltip> tooltip_;
  KeyHoldWatch keyHoldWatch_;  // of the hot key's key; one hot key per form in this program
};

}  // namespace hayamiru::win32
