#include "hayamiru/ui/error_display_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fake_case_mapping.h"

namespace hayamiru::ui {
namespace {

TEST(ApplicationTitle, FileNameUpToTheFirstFullStopWithAllButTheFirstCharacterLowered) {
  const testing::FakeCaseMapping caseMapping;
  const struct {
    std::string path;
    std::string title;
  } cases[] = {
      {"C:\\Tools\\Hayamiru.exe", "Hayamiru"},
      {"C:\\Tools\\HAYAMIRU.EXE", "Hayamiru"},
      {"/usr/bin/hayamiru", "hayamiru"},
      {"C:\\v1.2\\ÉCOLE.v2.exe", "École"},  // first dot of the name, not of the folder
      {"D:/x\\ΑΒΓ.exe", "Αβγ"},             // a two-byte first character stays whole
      {"C:\\ＡＢ.exe", "Ａｂ"},             // a three-byte one too
      {"C:\\.exe", ""},
      {"", ""},
      // A byte that starts no well-formed character is a character of its own: the letter
      // after it is the second character and is lowered.
      {"/opt/\xC3"
       "AB",
       "\xC3"
       "ab"},
      {"/opt/\xFF"
       "AB.exe",
       "\xFF"
       "ab"},
      {"/opt/\xE3\x81", "\xE3\x81"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(applicationTitleFor(c.path, caseMapping), c.title)
        << ::testing::PrintToString(c.path);
  }
}

TEST(ErrorDisplayText, FullStopAddedAfterACharacterAboveTheFullStop) {
  const struct {
    std::string message;
    std::string shown;
  } cases[] = {
      {"ストリームへの書き込みエラー", "ストリームへの書き込みエラー."},
      {"Access is denied", "Access is denied."},
      {"ends with a full stop.", "ends with a full stop."},
      {"ends with a blank ", "ends with a blank "},
      {"ends with a comma,", "ends with a comma,"},
      {"ends with a slash/", "ends with a slash/."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorDisplayText(c.message), c.shown) << c.message;
  }
}

}  // namespace
}  // namespace hayamiru::ui
