/*
 * Converts between UTF-8 and UTF-16 and adapts paths. Each conversion calls the system twice,
 * first for the size and then for the text; empty input returns early because the system functions
 * reject a length of 0.
 */
#include "driver/text.h"

#include <windows.h>

namespace e2e {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  // The length is passed explicitly, so the size counts no terminating null.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
  return result;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

std::wstring windowsPathFromBuildPath(std::string_view path) {
  std::wstring wide = widen(path);
  // Only paths with a leading slash change: "/build/a.exe" becomes "Z:\build\a.exe".
  if (wide.empty() || wide.front() != L'/') {
    return wide;
  }
  for (wchar_t& c : wide) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  return L"Z:" + wide;
}

std::wstring folderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  // "Z:\build\a.exe" gives "Z:\build"; a bare file name gives an empty string.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace e2e
