/*
 * Checks that Win32CaseMapping turns UTF-8 text from lower to upper case and back in several
 * scripts, and that text without case comes through unchanged. Each CasePair is tested in both
 * directions, so a pair must map exactly one to one, and an empty string has to stay empty.
 */
#include "win32_case_mapping.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace hayamiru::win32 {
namespace {

struct CasePair {
  const char* what;
  const char* lower;
  const char* upper;
};

class Win32CaseMappingPairs : public testing::TestWithParam<CasePair> {};

TEST_P(Win32CaseMappingPairs, MapsBothWays) {
  const Win32CaseMapping mapping;
  EXPECT_EQ(mapping.toUpper(GetParam().lower), GetParam().upper);
  EXPECT_EQ(mapping.toLower(GetParam().upper), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Win32CaseMappingPairs,
                         testing::Values(CasePair{"empty", "", ""},
                                         CasePair{"a key", "system", "SYSTEM"},
                                         CasePair{"a key with a digit", "form1top", "FORM1TOP"},
                                         CasePair{"Latin-1", "äöü é", "ÄÖÜ É"},
                                         CasePair{"Greek", "αβγ", "ΑΒΓ"},
                                         CasePair{"Cyrillic", "жёлтый", "ЖЁЛТЫЙ"},
                                         CasePair{"full width", "ａｂｃ", "ＡＢＣ"}),
                         tests::NamedByWhat());

TEST(Win32CaseMapping, LeavesCaselessTextAlone) {
  const Win32CaseMapping mapping;
  // The last item is one character of four UTF-8 bytes. It needs a surrogate pair in UTF-16, so
  // mapping must not damage either half.
  for (const char* text : {"名無しさんチーム", "12:34.5", "_ユーザー設定", "\xF0\x9F\x98\x80"}) {
    EXPECT_EQ(mapping.toUpper(text), text);
    EXPECT_EQ(mapping.toLower(text), text);
  }
}

}  // namespace
}  // namespace hayamiru::win32
