#include "hayamiru/ui/error_display_text.h"

#include "hayamiru/core/executable_name.h"
#include "hayamiru/core/utf8.h"

namespace hayamiru::ui {

std::string applicationTitleFor(std::string_view executablePath,
                                const core::CaseMapping& caseMapping) {
  std::string_view name = core::executableFileName(executablePath);
  name = name.substr(0, name.find('.'));
  if (name.empty()) {
    return {};
  }
  // A byte that starts no well-formed character counts as a character of its own.
  const std::size_t first = core::decodeUtf8(name).length;
  return std::string(name.substr(0, first)) + caseMapping.toLower(name.substr(first));
}

std::string errorDisplayText(std::string_view message) {
  std::string text(message);
  // A multi-byte character ends in a byte above 0x7F, so looking at the last byte tells
  // whether the last character's code is above that of ".".
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace hayamiru::ui
