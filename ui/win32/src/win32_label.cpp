/*
 * Implements a static text control that can size itself to its text. With autoSize_, a new text
 * clears fitted_, and fitToText measures it when bounds or makeWindow next needs the size, or at
 * once if the window exists. Text and bounds are kept in the object, so both can be asked for
 * before there is a window.
 */
#include "hayamiru/ui/label_fit.h"
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Label::Win32Label(ControlHost& host, const ui::LabelOptions& options)
    : ChildWindow(host),
      fontOptions_(options.font),
      autoSize_(options.autoSize),
      rightJustify_(options.rightJustify),
      text_(toWide(options.text)),
      fitted_(!options.autoSize),
      bounds_(options.bounds) {}

void Win32Label::makeWindow(ControlHost& host) {
  fitToText();
  // Fitting creates the font only when it measures, so a label of fixed size gets its font here.
  if (!font_.get()) {
    font_ = FontHandle(fontOptions_);
  }
  create(host, L"STATIC", SS_NOPREFIX | (rightJustify_ ? SS_RIGHT : SS_LEFT), 0, bounds_, text_);
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

std::string Win32Label::text() const {
  return toUtf8(text_);
}

void Win32Label::setText(const std::string& text) {
  std::wstring wide = toWide(text);
  if (wide == text_) {
    return;
  }
  text_ = std::move(wide);
  fitted_ = !autoSize_;
  if (handle() != nullptr) {
    SetWindowTextW(handle(), text_.c_str());
    fitToText();
  }
}

ui::Rect Win32Label::bounds() const {
  fitToText();
  return bounds_;
}

void Win32Label::fitToText() const {
  if (fitted_) {
    return;
  }
  fitted_ = true;
  if (!measurer_) {
    // The font comes first because the measurer is built on its handle; both are then kept for
    // later texts.
    font_ = FontHandle(fontOptions_);
    measurer_ = std::make_unique<TextMeasurer>(font_.get());
  }
  const SIZE size = measurer_->measure(text_);
  const ui::Rect fitted = ui::fittedLabelBounds(bounds_, size.cx, size.cy, rightJustify_);
  if (fitted != bounds_) {
    bounds_ = fitted;
    if (handle() != nullptr) {
      // Without SWP_NOREDRAW the form repaints what the old, wider text covered.
      SetWindowPos(handle(), nullptr, fitted.left, fitted.top, fitted.width, fitted.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

}  // namespace hayamiru::win32
