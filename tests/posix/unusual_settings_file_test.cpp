// The unusual settings files (support/unusual_settings_file_suite.h) through the POSIX file
// access, and those only POSIX has: a FIFO and a link to an endless device.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posix/posix_disk.h"
#include "support/unusual_settings_file_suite.h"

namespace hayamiru::posix {
namespace {

using UnusualSettingsFile = tests::UnusualSettingsFileSuite<PosixDisk>;

TEST_P(UnusualSettingsFile, LoadsOrIsAnEncodingErrorInTimeAndStaysAsItWas) {
  check();
}

std::vector<tests::UnusualFile> posixUnusualFiles() {
  std::vector<tests::UnusualFile> files = tests::unusualFilesOfEveryPlatform<PosixDisk>();
  files.push_back({"FifoWithNoWriter",
                   [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
                   tests::kUnusualNoSettings});
  files.push_back(
      {"LinkToAnEndlessDevice",
       [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
       tests::kUnusualNoSettings});
  return files;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusualSettingsFile, ::testing::ValuesIn(posixUnusualFiles()),
                         tests::unusualFileName);

}  // namespace
}  // namespace hayamiru::posix
