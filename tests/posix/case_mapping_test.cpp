#include "hayamiru/posix/case_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hayamiru::posix {
namespace {

struct MappingCase {
  std::string_view text;
  std::string_view upper;
  std::string_view lower;
};

TEST(PosixCaseMapping, MapsEveryScriptWithLetterCase) {
  const PosixCaseMapping mapping;
  const MappingCase cases[] = {
      {"System form1Top", "SYSTEM FORM1TOP", "system form1top"},
      {"Ärger öüß", "ÄRGER ÖÜß", "ärger öüß"},  // ß has no single upper-case letter
      {"σας Ω", "ΣΑΣ Ω", "σας ω"},              // final sigma upper-cases to Σ
      {"Дата я", "ДАТА Я", "дата я"},
      {"ǆ ǅ Ǆ", "Ǆ Ǆ Ǆ", "ǆ ǆ ǆ"},              // a title-case digraph
      {"ａｂｃ Ｘ", "ＡＢＣ Ｘ", "ａｂｃ ｘ"},  // full-width Latin
      {"ſ", "S", "ſ"},                          // long s is already lower case
      {"\u212A", "\u212A", "k"},                // Kelvin sign is already upper case
      {"名無しさんチーム 123 _.", "名無しさんチーム 123 _.", "名無しさんチーム 123 _."},
      {"😀a", "😀A", "😀a"},
      {"", "", ""},
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(mapping.toUpper(c.text), c.upper) << c.text;
    EXPECT_EQ(mapping.toLower(c.text), c.lower) << c.text;
  }
}

TEST(PosixCaseMapping, PassesBadBytesThroughUnchanged) {
  const PosixCaseMapping mapping;
  EXPECT_EQ(mapping.toUpper("a\xFF"
                            "b\xC0\xAF"
                            "c\xE3\x81"),
            "A\xFF"
            "B\xC0\xAF"
            "C\xE3\x81");
  EXPECT_EQ(mapping.toLower("\xED\xA0\x80Ä\x80"), "\xED\xA0\x80ä\x80");
}

}  // namespace
}  // namespace hayamiru::posix
