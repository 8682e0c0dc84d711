/*
 * Reads, replaces and watches the system clipboard for the tests. Reading and writing open it
 * through one retrying helper and close it again before returning, because an open clipboard
 * blocks other programs.
 */
#include "driver/clipboard.h"

#include <cstring>

#include "driver/wait.h"

namespace e2e {

namespace {

// Another program may hold the clipboard for a moment; try again briefly.
bool openClipboard(HWND owner) {
  return waitUntil([&] { return OpenClipboard(owner) != FALSE; }, 2s, 10ms);
}

}  // namespace

std::optional<std::wstring> clipboardText() {
  if (!openClipboard(nullptr)) {
    return std::nullopt;
  }
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block may be larger than its text, so the search for the terminator is bounded by the
      // block's size.
      text = std::wstring(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool setClipboardText(HWND owner, std::wstring_view text) {
  if (!openClipboard(owner)) {
    return false;
  }
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool ok = false;
  if (memory != nullptr) {
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
    chars[text.size()] = L'\0';
    GlobalUnlock(memory);
    // On success the system owns the memory, so it is freed here only on failure.
    ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!ok) {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
  return ok;
}

bool waitForClipboardChange(DWORD sequenceBefore) {
  return waitUntil([&] {
    // The number can change while the writer still has the clipboard open, so both conditions must
    // hold.
    return GetClipboardSequenceNumber() != sequenceBefore && GetOpenClipboardWindow() == nullptr;
  });
}

}  // namespace e2e
