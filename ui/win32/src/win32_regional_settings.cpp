#include "win32_regional_settings.h"

#include <windows.h>

#include <string>

#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

std::string separatorSetting(LCTYPE type, std::string_view fallback) {
  wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
  const int length =
      GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, LOCALE_NAME_MAX_LENGTH);
  if (length <= 0) {
    // A setting the system cannot give (or one too long to be a separator) is no separator.
    return std::string(fallback);
  }
  return core::separatorFromSetting(toUtf8(std::wstring_view(buffer, length - 1)), fallback);
}

}  // namespace

void Win32RegionalSettings::refresh() {
  separators_.date = separatorSetting(LOCALE_SDATE, "/");
  separators_.time = separatorSetting(LOCALE_STIME, ":");
}

}  // namespace hayamiru::win32
