#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Label::Win32Label(ControlHost& host, const ui::LabelSpec& spec)
    : font_(spec.font),
      measurer_(font_.get()),
      autoSize_(spec.autoSize),
      rightJustify_(spec.rightJustify),
      bounds_(spec.bounds) {
  create(host, L"STATIC", SS_NOPREFIX | (spec.rightJustify ? SS_RIGHT : SS_LEFT), 0, spec.bounds,
         spec.text);
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  fitToText(toWide(spec.text));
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
  const ui::Rect current = bounds_;
  // Right-justified, the right edge stays put and the text grows or shrinks to the left.
  const int left = rightJustify_ ? current.right() - size.cx : current.left;
  if (left != current.left || size.cx != current.width || size.cy != current.height) {
    // Without SWP_NOREDRAW the form repaints what the old, wider text covered.
    SetWindowPos(handle(), nullptr, left, current.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    bounds_ = {left, current.top, size.cx, size.cy};
  }
}

}  // namespace hayamiru::win32
