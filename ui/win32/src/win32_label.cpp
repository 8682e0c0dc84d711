#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Label::Win32Label(ControlHost& host, const ui::LabelSpec& spec)
    : font_(spec.font), autoSize_(spec.autoSize), rightJustify_(spec.rightJustify) {
  create(host, L"STATIC", SS_NOPREFIX | (spec.rightJustify ? SS_RIGHT : SS_LEFT), 0, spec.bounds,
         spec.text);
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  fitToText();
}

std::string Win32Label::text() const {
  return toUtf8(windowText(handle()));
}

void Win32Label::setText(const std::string& text) {
  SetWindowTextW(handle(), toWide(text).c_str());
  fitToText();
}

ui::Rect Win32Label::bounds() const {
  RECT rect{};
  GetWindowRect(handle(), &rect);
  MapWindowPoints(nullptr, GetParent(handle()), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Label::fitToText() {
  if (!autoSize_) {
    return;
  }
  const SIZE size = measureText(font_.get(), windowText(handle()));
  const ui::Rect current = bounds();
  // Right-justified, the right edge stays put and the text grows or shrinks to the left.
  const int left = rightJustify_ ? current.right() - size.cx : current.left;
  if (left != current.left || size.cx != current.width || size.cy != current.height) {
    // Without SWP_NOREDRAW the form repaints what the old, wider text covered.
    SetWindowPos(handle(), nullptr, left, current.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace hayamiru::win32
