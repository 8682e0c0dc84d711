#include "hayamiru/ui/error_display_text.h"
#include <algorithm>

namespace hayamiru::ui {

namespace {

// Length in bytes of the UTF-8 character that starts at `text[0]`.
std::size_t firstCharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  return std::min(length, text.size());
}

}  // namespace

std::string applicationTitleFor(std::string_view executablePath,
                                const core::CaseMapping& caseMapping) {
  std::string_view name = executablePath;
  if (const auto slash = name.find_last_of("\\/"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  name = name.substr(0, name.find('.'));
  if (name.empty()) {
    return {};
  }
  const std::size_t first = firstCharacterLength(name);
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
