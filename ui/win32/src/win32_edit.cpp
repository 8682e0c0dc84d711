#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Edit::Win32Edit(ControlHost& host, const ui::EditSpec& spec) : font_(spec.font) {
  create(host, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | (spec.tabStop ? WS_TABSTOP : 0),
         WS_EX_CLIENTEDGE, spec.bounds, spec.text);
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

std::string Win32Edit::text() const {
  return toUtf8(windowText(handle()));
}

void Win32Edit::setText(const std::string& text) {
  SetWindowTextW(handle(), toWide(text).c_str());
}

}  // namespace hayamiru::win32
