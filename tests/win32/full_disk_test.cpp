// Saving the settings file onto a disk that really runs full, with the system's own WriteFile.
// The disk is a small RAM disk that with_small_disk.sh mounts for this program and names in
// HAYAMIRU_SMALL_DISK (a Windows path to an empty folder on it); without it the tests skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"
#include "win32_case_mapping.h"
#include "win32_file_access.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using core::TMemIniFile;
using testing_support::readFile;

std::vector<std::wstring> namesIn(const std::wstring& folder) {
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

struct FullDiskCase {
  const char* name;
  std::optional<std::string> before;  // the settings file before the save, if any
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveOntoAFullDisk : public ::testing::TestWithParam<FullDiskCase> {
 protected:
  void SetUp() override {
    const char* disk = std::getenv("HAYAMIRU_SMALL_DISK");
    if (disk == nullptr || *disk == '\0') {
      GTEST_SKIP() << "no small disk given (run through with_small_disk.sh)";
    }
    folder_ = toWide(disk);
    ASSERT_TRUE(namesIn(folder_).empty()) << "the small disk is not empty";
    widePath_ = folder_ + L"\\Hayamiru.exe_ユーザー設定.ini";
    path_ = toUtf8(widePath_);
  }
  void TearDown() override {
    if (!widePath_.empty()) {
      DeleteFileW(widePath_.c_str());
    }
  }

  std::wstring folder_;
  std::wstring widePath_;
  std::string path_;
  Win32FileAccess files_;
  Win32CaseMapping caseMapping_;
};

TEST_P(SaveOntoAFullDisk, IsAWriteErrorThatKeepsThePreviousFileAndFreesItsSpace) {
  const FullDiskCase& c = GetParam();
  if (c.before) {
    files_.replaceAll(path_, *c.before);
  }
  const std::vector<std::wstring> namesBefore = namesIn(folder_);
  {
    TMemIniFile ini(path_, files_, caseMapping_);
    ini.WriteString("System", "NAME", std::string(1024 * 1024, 'x'));
    try {
      ini.UpdateFile();
      FAIL() << "a save larger than the disk succeeded";
    } catch (const core::EWriteError& error) {
      EXPECT_EQ(error.message(), "ストリームへの書き込みエラー");
    }
  }
  if (c.before) {
    EXPECT_EQ(readFile(widePath_), *c.before);
  }
  EXPECT_EQ(namesIn(folder_), namesBefore) << "the failed save left a file behind, or none";

  // Only if the failed save gave its space back does an ordinary one fit now.
  const std::string fits(150 * 1024, 'y');
  TMemIniFile ini(path_, files_, caseMapping_);
  ini.WriteString("System", "NAME", fits);
  ini.UpdateFile();
  EXPECT_NE(readFile(widePath_).find(fits), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RamDisk, SaveOntoAFullDisk,
                         ::testing::Values(FullDiskCase{"OverAnOldFile",
                                                        "\xEF\xBB\xBF[System]\r\nNAME=old\r\n\r\n"},
                                           FullDiskCase{"FirstSave", std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hayamiru::win32
