#pragma once

// The POSIX side of the suites shared with Windows (support/unusual_settings_file_suite.h,
// support/full_disk_save.h): the file access, and files and folders with UTF-8 paths.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "hayamiru/posix/case_mapping.h"
#include "hayamiru/posix/file_access.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {

struct PosixDisk {
  using FileAccess = PosixFileAccess;
  using CaseMapping = PosixCaseMapping;
  using Folder = tests::TempFolder;
  static constexpr char kSettingsName[] = "Hayamiru_ユーザー設定.ini";
  static constexpr char kSeparator[] = "/";

  static std::string inFolder(const Folder& folder, const std::string& name) {
    return folder.path(name);
  }
  static void makeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }
  static void writeFile(const std::string& path, std::string_view bytes) {
    tests::writeFile(path, bytes);
  }
  static void removeFile(const std::string& path) { std::remove(path.c_str()); }
  // A save's temporary file beside the settings file.
  static bool isTemporaryBeside(const std::string& name) {
    return name.starts_with(std::string(".") + kSettingsName + ".");
  }
  static std::optional<std::string> readFile(const std::string& path) {
    return tests::readFile(path);
  }
  static std::set<std::string> names(const std::string& folder) {
    std::set<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      result.insert(entry.path().filename().string());
    }
    return result;
  }
  // What is at the path, byte for byte: its kind, a file's content, a link's target, and a
  // folder's names with their contents.
  static std::string fingerprint(const std::string& path) {
    namespace fs = std::filesystem;
    switch (fs::symlink_status(path).type()) {
      case fs::file_type::regular:
        return "file:" + contentOf(path);
      case fs::file_type::symlink:
        return "link:" + fs::read_symlink(path).string();
      case fs::file_type::fifo:
        return "fifo";
      case fs::file_type::directory: {
        std::string print = "folder";
        for (const auto& entry : fs::directory_iterator(path)) {
          print += "|" + entry.path().filename().string() + ":" + fingerprint(entry.path());
        }
        return print;
      }
      default:
        return "other";
    }
  }

 private:
  // Read without opening anything that could block (a FIFO is never opened here).
  static std::string contentOf(const std::string& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      return "(unreadable)";
    }
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
  }
};

}  // namespace hayamiru::posix
