#include <windows.h>

#include <commctrl.h>

#include "hayamiru/ui/selection.h"
#include "win32_application_impl.h"
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32ComboBox::Win32ComboBox(ControlHost& host, const ui::ComboBoxOptions& options)
    : ChildWindow(host), application_(host.application()), options_(options) {}

void Win32ComboBox::makeWindow(ControlHost& host) {
  font_ = FontHandle(options_.font);
  create(host, L"COMBOBOX",
         CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | (options_.tabStop ? WS_TABSTOP : 0), 0,
         options_.bounds, L"");
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // The window of a drop-down list is as high as the closed box, which the font decides;
  // the height given at creation is that of the opened list. The common controls 6 take the
  // row count directly, older ones only that height, so both are set.
  RECT closed{};
  GetWindowRect(handle(), &closed);
  const auto rowHeight = static_cast<int>(SendMessageW(handle(), CB_GETITEMHEIGHT, 0, 0));
  const int openedHeight = (closed.bottom - closed.top) + rowHeight * options_.dropDownCount + 2;
  SetWindowPos(handle(), nullptr, 0, 0, options_.bounds.width, openedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(options_.dropDownCount), 0);
  for (const std::string& item : items_) {
    const std::wstring text = toWide(item);
    SendMessageW(handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageW(handle(), CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void Win32ComboBox::takeBackFromWindow() {
  itemIndex_ = itemIndex();
}

void Win32ComboBox::clear() {
  items_.clear();
  itemIndex_ = -1;
  if (handle() != nullptr) {
    SendMessageW(handle(), CB_RESETCONTENT, 0, 0);
  }
}

void Win32ComboBox::addItem(const std::string& text) {
  items_.push_back(text);
  if (handle() != nullptr) {
    const std::wstring item = toWide(text);
    SendMessageW(handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

int Win32ComboBox::itemCount() const {
  return static_cast<int>(items_.size());
}

std::string Win32ComboBox::itemText(int index) const {
  if (index < 0 || index >= itemCount()) {
    return {};
  }
  return items_[static_cast<std::size_t>(index)];
}

int Win32ComboBox::itemIndex() const {
  if (handle() != nullptr) {
    return static_cast<int>(SendMessageW(handle(), CB_GETCURSEL, 0, 0));
  }
  return itemIndex_;
}

void Win32ComboBox::setItemIndex(int index) {
  itemIndex_ = ui::selectionFor(index, itemCount());
  // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made here is no user change.
  if (handle() != nullptr) {
    SendMessageW(handle(), CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
  }
}

void Win32ComboBox::notify(WORD code) {
  if (code == CBN_SELCHANGE) {
    application_.invoke([this] {
      if (onChange) {
        onChange();
      }
    });
  }
}

}  // namespace hayamiru::win32
