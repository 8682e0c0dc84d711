#pragma once

// A save of the settings file onto a disk that really runs full, the same on every platform:
// it is a write error with the system's message, the previous file stays as it was, no
// temporary file stays beside it, and the failed save gives its space back, so that an
// ordinary save fits afterwards. The platforms differ only in how they get a small disk
// (posix/full_disk_test.cpp, win32/full_disk_test.cpp) and in its `Disk` type
// (posix/posix_disk.h, win32/win32_disk.h).

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"

namespace hayamiru::tests {

struct FullDiskCase {
  const char* name;
  std::optional<std::string> before;  // the settings file before the save, if any
};

inline void PrintTo(const FullDiskCase& c, std::ostream* out) {
  *out << c.name;
}

inline const FullDiskCase kFullDiskCases[] = {
    {"OverAnOldFile", "\xEF\xBB\xBF[System]\r\nNAME=old\r\n\r\n"},
    {"FirstSave", std::nullopt},
};

inline std::string fullDiskCaseName(const ::testing::TestParamInfo<FullDiskCase>& info) {
  return info.param.name;
}

// The save onto the (empty) folder `disk` of a small disk: a NAME of `tooLarge` bytes, which
// the disk cannot hold, then one of `fits` bytes. What went wrong, or "" when nothing did.
template <class Disk>
std::string saveOntoAFullDisk(const FullDiskCase& c, const std::string& disk, std::size_t tooLarge,
                              std::size_t fits) {
  const std::string path = disk + Disk::kSeparator + Disk::kSettingsName;
  typename Disk::FileAccess files;
  typename Disk::CaseMapping caseMapping;
  if (c.before) {
    files.replaceAll(path, *c.before);
  }
  const auto namesBefore = Disk::names(disk);
  {
    core::TMemIniFile ini(path, files, caseMapping);
    ini.WriteString("System", "NAME", std::string(tooLarge, 'x'));
    try {
      ini.UpdateFile();
      return "a save larger than the disk succeeded";
    } catch (const core::EWriteError& error) {
      if (error.message() != "ストリームへの書き込みエラー") {
        return "message: " + error.message();
      }
    }
  }
  if (Disk::readFile(path) != c.before) {
    return "the file changed: " + Disk::readFile(path).value_or("(none)").substr(0, 80);
  }
  if (Disk::names(disk) != namesBefore) {
    return "the failed save left a file behind, or none";
  }
  // Only if the failed save gave its space back does an ordinary one fit now.
  const std::string name(fits, 'y');
  core::TMemIniFile ini(path, files, caseMapping);
  ini.WriteString("System", "NAME", name);
  ini.UpdateFile();
  if (Disk::readFile(path).value_or("").find(name) == std::string::npos) {
    return "the save after the failed one is not in the file";
  }
  return "";
}

}  // namespace hayamiru::tests
