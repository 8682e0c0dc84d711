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
// Waits until some program has changed the clipboard since `sequenceBefore` (from
// GetClipboardSequenceNumber) and closed it again. Watching never opens the clipboard, so it
// cannot make the other program's own opening fail.
bool waitForClipboardChange(DWORD sequenceBefore);

}  // namespace e2e
