#include "hayamiru/ui/label_fit.h"
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Label::Win32Label(ControlHost& host, const ui::LabelOptions& options)
    : font_(options.font),
      measurer_(font_.get()),
      autoSize_(options.autoSize),
      rightJustify_(options.rightJustify),
      bounds_(options.bounds) {
  create(host, L"STATIC", SS_NOPREFIX | (options.rightJustify ? SS_RIGHT : SS_LEFT), 0,
         options.bounds, options.text);
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  fitToText(toWide(options.text));
}

std::string Win32Label::text() const {
  return toUtf8(windowText(handle()));
}

void Win32Label::setText(const std::string& text) {
  const std::wstring wide = toWide(text);
  SetWindowTextW(handle(), wide.c_str());
  fitToText(wide);
}

ui::Rect Win32Label::bounds() const {
  return bounds_;
}

void Win32Label::fitToText(const std::wstring& text) {
  if (!autoSize_) {
    return;
  }
  const SIZE size = measurer_.measure(text);
  const ui::Rect fitted = ui::fittedLabelBounds(bounds_, size.cx, size.cy, rightJustify_);
  if (fitted != bounds_) {
    // Without SWP_NOREDRAW the form repaints what the old, wider text covered.
    SetWindowPos(handle(), nullptr, fitted.left, fitted.top, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    bounds_ = fitted;
  }
}

}  // namespace hayamiru::win32
