/*
 * Checks how a program path is cut into file name and base name, with slash and backslash both
 * taken as separators, even within one path.
 */
#include "hayamiru/core/executable_name.h"

#include <gtest/gtest.h>

namespace hayamiru::core {
namespace {

// Just the file name's own dots count: the folder "tools.v2" leaves "stopwatch" whole, while
// ".exe" gives an empty base name.
TEST(ExecutableName, FileNameDropsTheFolderAndBaseNameEverythingFromTheLastDot) {
  const struct {
    const char* path;
    const char* fileName;
    const char* baseName;
  } cases[] = {
      {"C:\\Program Files\\Hayamiru\\Hayamiru.exe", "Hayamiru.exe", "Hayamiru"},
      {"/opt/hayamiru/bin/hayamiru", "hayamiru", "hayamiru"},
      {"C:\\tools.v2\\stopwatch", "stopwatch", "stopwatch"},
      {"C:\\tools/mixed\\Hayamiru.EXE", "Hayamiru.EXE", "Hayamiru"},
      {"D:/x\\y/ハヤミル.1.40.exe", "ハヤミル.1.40.exe", "ハヤミル.1.40"},
      {"Hayamiru.exe", "Hayamiru.exe", "Hayamiru"},
      {"name.", "name.", "name"},
      {".exe", ".exe", ""},
      {"C:\\folder\\", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(executableFileName(c.path), c.fileName);
    EXPECT_EQ(executableBaseName(c.path), c.baseName);
  }
}

}  // namespace
}  // namespace hayamiru::core
