// The system services of the application that need no window of their own.

#include <string>

#include "win32_application_impl.h"
#include "win32_clipboard.h"
#include "win32_text.h"

namespace hayamiru::win32 {

std::string Win32Application::executablePath() const {
  // The path may be longer than MAX_PATH; a full buffer means it was cut short.
  constexpr std::size_t kLongestPath = 32768;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    if (length < path.size() || path.size() >= kLongestPath) {
      path.resize(length);
      return toUtf8(path);
    }
    path.resize(path.size() * 2);
  }
}

ui::WorkArea Win32Application::workArea() const {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top, area.right, area.bottom};
}

void Win32Application::setClipboardText(const std::string& text) {
  writeClipboardText(clipboardOwner(), text);
}

std::uint16_t Win32Application::globalAddAtom(std::string_view name) {
  return GlobalAddAtomW(toWide(name).c_str());
}

void Win32Application::globalDeleteAtom(std::uint16_t atom) {
  GlobalDeleteAtom(atom);
}

}  // namespace hayamiru::win32
