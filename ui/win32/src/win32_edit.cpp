/*
 * Text lives in options_ until the window exists; from then on text() asks the window, and
 * takeBackFromWindow copies its answer into options_, where a later makeWindow finds it.
 */
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32Edit::Win32Edit(ControlHost& host, const ui::EditOptions& options)
    : ChildWindow(host), options_(options) {}

void Win32Edit::makeWindow(ControlHost& host) {
  font_ = FontHandle(options_.font);
  create(host, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | (options_.tabStop ? WS_TABSTOP : 0),
         WS_EX_CLIENTEDGE, options_.bounds, toWide(options_.text));
  // The control only borrows the font, so font_ has to outlive its use there.
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

void Win32Edit::takeBackFromWindow() {
  options_.text = text();
}

std::string Win32Edit::text() const {
  return handle() != nullptr ? toUtf8(windowText(handle())) : options_.text;
}

void Win32Edit::setText(const std::string& text) {
  options_.text = text;
  if (handle() != nullptr) {
    SetWindowTextW(handle(), toWide(text).c_str());
  }
}

}  // namespace hayamiru::win32
