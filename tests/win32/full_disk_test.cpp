// Saving the settings file onto a disk that really runs full, with the system's own WriteFile.
// The disk is a small RAM disk that with_small_disk.sh mounts for this program and names in
// HAYAMIRU_SMALL_DISK (a Windows path to an empty folder on it); without it the tests skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/full_disk_save.h"
#include "win32_disk.h"

namespace hayamiru::win32 {
namespace {

class SaveOntoAFullDisk : public ::testing::TestWithParam<tests::FullDiskCase> {
 protected:
  void SetUp() override {
    const char* disk = std::getenv("HAYAMIRU_SMALL_DISK");
    if (disk == nullptr || *disk == '\0') {
      GTEST_SKIP() << "no small disk given (run through with_small_disk.sh)";
    }
    disk_ = disk;
    ASSERT_TRUE(Win32Disk::names(disk_).empty()) << "the small disk is not empty";
  }
  void TearDown() override {
    if (!disk_.empty()) {
      DeleteFileW(toWide(disk_ + Win32Disk::kSeparator + Win32Disk::kSettingsName).c_str());
    }
  }

  std::string disk_;
};

TEST_P(SaveOntoAFullDisk, IsAWriteErrorThatKeepsThePreviousFileAndFreesItsSpace) {
  EXPECT_EQ(tests::saveOntoAFullDisk<Win32Disk>(GetParam(), disk_, 1024 * 1024, 150 * 1024), "");
}

INSTANTIATE_TEST_SUITE_P(RamDisk, SaveOntoAFullDisk, ::testing::ValuesIn(tests::kFullDiskCases),
                         tests::fullDiskCaseName);

}  // namespace
}  // namespace hayamiru::win32
