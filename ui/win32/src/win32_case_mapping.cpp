/*
 * Widens the text, lets the system change its case in place, where its length cannot change, and
 * converts the result back to UTF-8.
 */
#include "win32_case_mapping.h"

#include <windows.h>

#include "win32_text.h"

namespace hayamiru::win32 {

std::string Win32CaseMapping::toUpper(std::string_view text) const {
  std::wstring wide = toWide(text);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return toUtf8(wide);
}

std::string Win32CaseMapping::toLower(std::string_view text) const {
  std::wstring wide = toWide(text);
  CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return toUtf8(wide);
}

}  // namespace hayamiru::win32
