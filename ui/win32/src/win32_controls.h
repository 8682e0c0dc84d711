#pragma once

// The child windows of a form, one class per kind of control. Each hides its window messages
// in its own source file; the form only routes the notifications a control sends to it.
// A control keeps what the program sets on it (texts, items, selection, states) until its
// form's window exists and the control's own window is made; then it hands it on.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "hayamiru/ui/controls.h"
#include "hayamiru/ui/form.h"
#include "win32_font.h"

namespace hayamiru::win32 {

class Win32Application;

// The hint pop-up of one form. Its window is made when the mouse first moves over the form:
// most runs never show a hint, and start-up need not wait for it.
class Tooltip {
 public:
  explicit Tooltip(HWND owner) : owner_(owner) {}
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Shows `text` while the mouse rests on `control`, enabled or not. The control and the
  // form pass their mouse messages on through relayMouse.
  void addHint(HWND control, const std::wstring& text);

  // Lets the pop-up see a mouse message that `window` (a control with a hint, or the form)
  // received. Relayed rather than subclassed: a subclassed window pays a property lookup, a
  // round trip to the window server under Wine, on every message it gets, timer ticks too.
  void relayMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Hint {
    HWND control;
    std::wstring text;
  };

  void createWindow();
  void addTools(const Hint& hint);

  HWND owner_;
  std::vector<Hint> hints_;
  HWND window_ = nullptr;
  bool creationTried_ = false;
};

// What a control needs from the form it lives on.
class ControlHost {
 public:
  virtual HWND handle() const = 0;
  virtual Win32Application& application() const = 0;
  virtual int nextControlId() = 0;
  virtual Tooltip& tooltip() = 0;
  // The form's window, made now if it has none yet.
  virtual HWND madeHandle() = 0;
  // Passes a mouse message of `window` on to the form's hint pop-up, if it has one.
  virtual void relayMouseToHints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~ControlHost() = default;
};

// A control's window, as its form sees it.
class ChildWindow {
 public:
  virtual ~ChildWindow() = default;
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;

  // Null until the control's window is made.
  HWND handle() const { return handle_; }

  // Makes the control's window on its form's, which exists by now, with what was set on the
  // control before.
  virtual void makeWindow(ControlHost& host) = 0;
  // The form's window is about to go before it was ever shown (a sibling control was
  // refused): the control takes back what only its window holds, for the next window.
  virtual void takeBackFromWindow() {}
  // The window went with the form's; the next makeWindow makes another.
  void forgetWindow() { handle_ = nullptr; }

  // A notification code the control sent to its form with WM_COMMAND.
  virtual void notify(WORD code) { (void)code; }
  // The brush for the control's background (WM_CTLCOLOR...), null for the system's default.
  virtual HBRUSH background(HDC dc) {
    (void)dc;
    return nullptr;
  }

 protected:
  // The control's number among its form's children is taken now, in creation order.
  explicit ChildWindow(ControlHost& host);
  // Creates a control of `className` on the host's window.
  void create(ControlHost& host, const wchar_t* className, DWORD style, DWORD exStyle,
              const ui::Rect& bounds, const std::wstring& text, void* creationData = nullptr);
  void setHandle(HWND handle) { handle_ = handle; }

 private:
  HWND handle_ = nullptr;
  int id_;
};

class Win32Label final : public ui::Label, public ChildWindow {
 public:
  Win32Label(ControlHost& host, const ui::LabelOptions& options);
  std::string text() const override;
  void setText(const std::string& text) override;
  ui::Rect bounds() const override;

  void makeWindow(ControlHost& host) override;

 private:
  // Fits the bounds to the text, if the text changed since they were last fitted.
  void fitToText() const;

  ui::Font fontOptions_;
  bool autoSize_;
  bool rightJustify_;
  std::wstring text_;
  // Made when the label is first measured or shown.
  mutable FontHandle font_;
  mutable std::unique_ptr<TextMeasurer> measurer_;
  mutable bool fitted_;  // without auto-size, always
  // Where the label stands in its form; only fitToText moves it.
  mutable ui::Rect bounds_;
};

class Win32Edit final : public ui::Edit, public ChildWindow {
 public:
  Win32Edit(ControlHost& host, const ui::EditOptions& options);
  std::string text() const override;
  void setText(const std::string& text) override;

  void makeWindow(ControlHost& host) override;
  void takeBackFromWindow() override;

 private:
  ui::EditOptions options_;
  FontHandle font_;
};

class Win32ComboBox final : public ui::ComboBox, public ChildWindow {
 public:
  Win32ComboBox(ControlHost& host, const ui::ComboBoxOptions& options);
  void clear() override;
  void addItem(const std::string& text) override;
  int itemCount() const override;
  std::string itemText(int index) const override;
  int itemIndex() const override;
  void setItemIndex(int index) override;

  void makeWindow(ControlHost& host) override;
  void takeBackFromWindow() override;
  void notify(WORD code) override;

 private:
  Win32Application& application_;
  ui::ComboBoxOptions options_;
  FontHandle font_;
  // The user cannot change the items, so they are read from here; the selection, once the
  // window exists, from the window.
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

class Win32Memo final : public ui::Memo, public ChildWindow {
 public:
  Win32Memo(ControlHost& host, const ui::MemoOptions& options);
  void clear() override;
  void addLine(const std::string& text) override;
  std::string text() const override;

  void makeWindow(ControlHost& host) override;
  void takeBackFromWindow() override;
  HBRUSH background(HDC dc) override;

 private:
  ui::MemoOptions options_;
  FontHandle font_;
  std::wstring text_;  // until the window exists
};

class Win32GlassButton final : public ui::GlassButton, public ChildWindow {
 public:
  Win32GlassButton(ControlHost& host, const ui::GlassButtonOptions& options);
  ~Win32GlassButton() override;
  std::string caption() const override;
  void setCaption(const std::string& caption) override;
  bool enabled() const override;
  void setEnabled(bool enabled) override;
  bool bold() const override;
  void setBold(bool bold) override;

  void makeWindow(ControlHost& host) override;

  static void registerWindowClass(HINSTANCE instance);

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void paint(HDC target);
  void press(ui::MouseButton button);
  void release();
  void click();
  bool inside(LPARAM position) const;
  void setPressedLook(bool pressed);

  Win32Application& application_;
  // The form, when this button has a hint to show; null otherwise.
  ControlHost* hintHost_ = nullptr;
  ui::GlassButtonOptions options_;
  FontHandle font_;
  bool enabled_ = true;    // until the window exists
  bool tracking_ = false;  // the left button went down here and the mouse is captured
  bool pressedLook_ = false;
};

class Win32Timer final : public ui::Timer {
 public:
  Win32Timer(ControlHost& host, int intervalMilliseconds, UINT_PTR id);
  ~Win32Timer() override;
  Win32Timer(const Win32Timer&) = delete;
  Win32Timer& operator=(const Win32Timer&) = delete;

  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override;

  UINT_PTR id() const { return id_; }
  // A WM_TIMER of this timer arrived at the form.
  void elapse();

 private:
  ControlHost& host_;
  HWND window_ = nullptr;  // the one the timer was set on
  Win32Application& application_;
  UINT interval_;
  UINT_PTR id_;
  bool enabled_ = false;
};

}  // namespace hayamiru::win32
