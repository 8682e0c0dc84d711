#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace e2e {

// The clipboard's Unicode text (CF_UNICODETEXT), or nothing when it holds none.
std::optional<std::wstring> clipboardText();
// Replaces the clipboard's content with `text`, owned by `owner`.
bool setClipboardText(HWND owner, std::wstring_view text);

}  // namespace e2e
