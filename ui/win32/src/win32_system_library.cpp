#include "win32_system_library.h"

#include <string>

namespace hayamiru::win32 {

HMODULE loadSystemLibrary(const wchar_t* name) {
  // The flag also keeps the DLL's own dependencies to the system folder.
  if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    return module;
  }
  // Windows 7 without its 2011 loader update does not know the flag; there the full path
  // names the system's copy.
  if (GetLastError() != ERROR_INVALID_PARAMETER) {
    return nullptr;
  }
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return nullptr;
  }
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace hayamiru::win32
