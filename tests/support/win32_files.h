#pragma once

// Whole files and folders through the wide Win32 file calls (the settings file's name is
// Japanese), for the Windows back end's tests and the end-to-end tests alike.

#include <windows.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hayamiru::tests {

// For messages: a path as UTF-8.
inline std::string utf8Path(std::wstring_view path) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// The file's bytes; none when it cannot be opened (missing, a folder, locked).
inline std::optional<std::string> readFileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  return bytes;
}

// Makes the file hold exactly `bytes`; throws where it cannot.
inline void writeFileBytes(const std::wstring& path, std::string_view bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot create " + utf8Path(path));
  }
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != bytes.size()) {
    throw std::runtime_error("cannot write " + utf8Path(path));
  }
}

// A regular file, not a folder.
inline bool fileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The names in a folder, without "." and "..", in the order the system lists them.
inline std::vector<std::wstring> namesInFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") {
        names.push_back(name);
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  return names;
}

// A new empty folder under the user's temporary folder, its name starting with `prefix`.
inline std::wstring makeTemporaryFolder(std::wstring_view prefix) {
  static std::atomic<unsigned> counter{0};
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) {
    throw std::runtime_error("no temporary folder");
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring folder =
        std::wstring(base) + std::wstring(prefix) + L"-" + std::to_wstring(GetCurrentProcessId()) +
        L"-" + std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount() % 100000);
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      return folder;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// Deletes a folder with everything in it, read-only files too; whether it all went.
inline bool removeTree(const std::wstring& folder) {
  bool ok = true;
  for (const std::wstring& name : namesInFolder(folder)) {
    const std::wstring path = folder + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      ok = removeTree(path) && ok;
    } else {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ok = DeleteFileW(path.c_str()) && ok;
    }
  }
  return RemoveDirectoryW(folder.c_str()) && ok;
}

}  // namespace hayamiru::tests
