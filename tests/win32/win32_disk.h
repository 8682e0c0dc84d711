#pragma once

// The Windows side of the suites shared with POSIX (support/unusual_settings_file_suite.h,
// support/full_disk_save.h): the file access, and files and folders with UTF-8 paths.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "support/win32_files.h"
#include "win32_case_mapping.h"
#include "win32_file_access.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {

struct Win32Disk {
  using FileAccess = Win32FileAccess;
  using CaseMapping = Win32CaseMapping;
  using Folder = testing_support::TemporaryFolder;
  static constexpr char kSettingsName[] = "Hayamiru.exe_ユーザー設定.ini";
  static constexpr char kSeparator[] = "\\";

  static std::string inFolder(const Folder& folder, const std::string& name) {
    return folder.path(name);
  }
  static void makeFolder(const std::string& path) {
    ASSERT_TRUE(CreateDirectoryW(toWide(path).c_str(), nullptr));
  }
  static void writeFile(const std::string& path, std::string_view bytes) {
    tests::writeFileBytes(toWide(path), bytes);
  }
  static void removeFile(const std::string& path) { DeleteFileW(toWide(path).c_str()); }
  // A save's temporary file beside the settings file.
  static bool isTemporaryBeside(const std::string& name) {
    return name.starts_with(std::string(kSettingsName) + ".") && name.ends_with(".tmp");
  }
  static std::optional<std::string> readFile(const std::string& path) {
    return tests::readFileBytes(toWide(path));
  }
  static std::set<std::string> names(const std::string& folder) {
    std::set<std::string> result;
    for (const std::wstring& name : tests::namesInFolder(toWide(folder))) {
      result.insert(toUtf8(name));
    }
    return result;
  }
  // What is at the path, byte for byte: a file's content, or a folder's names with their
  // contents.
  static std::string fingerprint(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return "none";
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return "file:" + readFile(path).value_or("(unreadable)");
    }
    std::string print = "folder";
    for (const std::string& name : names(path)) {
      print += "|" + name + ":" + fingerprint(path + kSeparator + name);
    }
    return print;
  }
};

}  // namespace hayamiru::win32
