// The unusual settings files (support/unusual_settings_file_suite.h) through the Windows file
// access.
#include <gtest/gtest.h>

#include "support/unusual_settings_file_suite.h"
#include "win32_disk.h"

namespace hayamiru::win32 {
namespace {

using UnusualSettingsFile = tests::UnusualSettingsFileSuite<Win32Disk>;

TEST_P(UnusualSettingsFile, LoadsOrIsAnEncodingErrorInTimeAndStaysAsItWas) {
  check();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusualSettingsFile,
                         ::testing::ValuesIn(tests::unusualFilesOfEveryPlatform<Win32Disk>()),
                         tests::unusualFileName);

}  // namespace
}  // namespace hayamiru::win32
