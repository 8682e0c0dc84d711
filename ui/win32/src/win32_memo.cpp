#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

// The text is read from its first line, whatever appending did to the caret and the view.
void showFromTheStart(HWND window) {
  SendMessageW(window, EM_SETSEL, 0, 0);
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

}  // namespace

Win32Memo::Win32Memo(ControlHost& host, const ui::MemoOptions& options)
    : ChildWindow(host), options_(options) {}

void Win32Memo::makeWindow(ControlHost& host) {
  // Without a horizontal scroll style the edit control wraps at its width.
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
  if (options_.verticalScrollBar) {
    style |= WS_VSCROLL;
  }
  if (!options_.wordWrap) {
    style |= ES_AUTOHSCROLL | WS_HSCROLL;
  }
  if (options_.tabStop) {
    style |= WS_TABSTOP;
  }
  font_ = FontHandle(options_.font);
  create(host, L"EDIT", style, WS_EX_CLIENTEDGE, options_.bounds, L"");
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  if (!text_.empty()) {
    SetWindowTextW(handle(), text_.c_str());
    text_.clear();
    showFromTheStart(handle());
  }
}

void Win32Memo::takeBackFromWindow() {
  text_ = windowText(handle());
}

void Win32Memo::clear() {
  if (handle() == nullptr) {
    text_.clear();
    return;
  }
  SetWindowTextW(handle(), L"");
}

void Win32Memo::addLine(const std::string& text) {
  const std::wstring line = toWide(text) + L"\r\n";
  if (handle() == nullptr) {
    text_ += line;
    return;
  }
  const LRESULT end = SendMessageW(handle(), WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  showFromTheStart(handle());
}

std::string Win32Memo::text() const {
  return toUtf8(handle() != nullptr ? windowText(handle()) : text_);
}

HBRUSH Win32Memo::background(HDC dc) {
  // The box is painted in the window's colour rather than the usual white of an edit box.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace hayamiru::win32
