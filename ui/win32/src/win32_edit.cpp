#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Edit::Win32Edit(ControlHost& host, const ui::EditOptions& options) : font_(options.font) {
  create(host, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | (options.tabStop ? WS_TABSTOP : 0),
         WS_EX_CLIENTEDGE, options.bounds, options.text);
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

std::string Win32Edit::text() const {
  return toUtf8(windowText(handle()));
}

void Win32Edit::setText(const std::string& text) {
  SetWindowTextW(handle(), toWide(text).c_str());
}

}  // namespace hayamiru::win32
