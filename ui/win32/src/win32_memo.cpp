#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Memo::Win32Memo(ControlHost& host, const ui::MemoOptions& options) : font_(options.font) {
  // Without a horizontal scroll style the edit control wraps at its width.
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
  if (options.verticalScrollBar) {
    style |= WS_VSCROLL;
  }
  if (!options.wordWrap) {
    style |= ES_AUTOHSCROLL | WS_HSCROLL;
  }
  if (options.tabStop) {
    style |= WS_TABSTOP;
  }
  create(host, L"EDIT", style, WS_EX_CLIENTEDGE, options.bounds, "");
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

void Win32Memo::clear() {
  SetWindowTextW(handle(), L"");
}

void Win32Memo::addLine(const std::string& text) {
  const std::wstring line = toWide(text) + L"\r\n";
  const LRESULT end = SendMessageW(handle(), WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  // Appending leaves the caret, and the view with it, at the end; the text is read from its
  // first line.
  SendMessageW(handle(), EM_SETSEL, 0, 0);
  SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
}

std::string Win32Memo::text() const {
  return toUtf8(windowText(handle()));
}

HBRUSH Win32Memo::background(HDC dc) {
  // The box is painted in the window's colour rather than the usual white of an edit box.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace hayamiru::win32
