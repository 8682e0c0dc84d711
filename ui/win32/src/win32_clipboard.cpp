/*
 * Hands text to the clipboard in a movable global block, holding the clipboard open for one scope
 * so that each way out closes it.
 */
#include "win32_clipboard.h"

#include <cstring>

#include "hayamiru/core/errors.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) {
    if (!OpenClipboard(owner)) {
      throw core::EClipboardError(systemErrorText(GetLastError()));
    }
  }
  ~ClipboardSession() { CloseClipboard(); }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
};

}  // namespace

void writeClipboardText(HWND owner, const std::string& text) {
  const std::wstring wide = toWide(text);
  // Counts the terminating null that CF_UNICODETEXT needs: "abc" takes (3 + 1) * 2 = 8 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);

  ClipboardSession session(owner);
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) {
    return;
  }
  if (void* target = GlobalLock(memory)) {
    std::memcpy(target, wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
      return;  // the clipboard owns the memory now
    }
  }
  // Reached only when the lock or the handover failed, so the block is still ours to free.
  GlobalFree(memory);
}

}  // namespace hayamiru::win32
