#include "hayamiru/core/regional_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace hayamiru::core {
namespace {

TEST(SeparatorFromSetting, OneCharacterOrEmptyIsKeptAnythingElseFallsBack) {
  const struct {
    std::string setting;
    const char* expected;
  } cases[] = {
      {"/", "/"},
      {".", "."},
      {"", ""},
      {"\xC2\xB7", "\xC2\xB7"},                  // middle dot, 2 bytes
      {"年", "年"},                              // 3 bytes
      {"\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E"},  // U+1D11E, 4 bytes
      {"ab", "#"},
      {"//", "#"},
      {"a\xCC\x81", "#"},         // a letter and a combining mark are two code points
      {"\xE5\xB9", "#"},          // cut short
      {"\x80", "#"},              // continuation byte alone
      {"\xC0\xAF", "#"},          // overlong "/"
      {"\xE0\x80\xAF", "#"},      // overlong "/"
      {"\xED\xA0\x80", "#"},      // surrogate
      {"\xF4\x90\x80\x80", "#"},  // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", "#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.setting));
    EXPECT_EQ(separatorFromSetting(c.setting, "#"), std::string(c.expected));
  }
}

}  // namespace
}  // namespace hayamiru::core
