#include "hayamiru/core/custom_ini_file.h"

#include <cstdint>
#include <string_view>

#include "hayamiru/core/integer_text.h"

namespace hayamiru::core {

std::int32_t TCustomIniFile::ReadInteger(std::string_view Section, std::string_view Ident,
                                         std::int32_t Default) const {
  // An empty value is no number either, so it needs no separate default.
  return parseIniInteger(ReadString(Section, Ident, "")).value_or(Default);
}

void TCustomIniFile::WriteInteger(std::string_view Section, std::string_view Ident,
                                  std::int32_t Value) {
  WriteString(Section, Ident, integerText(Value));
}

}  // namespace hayamiru::core
