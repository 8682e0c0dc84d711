#include "hayamiru/core/regional_settings.h"

#include <cstddef>
#include <cstdint>

namespace hayamiru::core {

namespace {

// The length in bytes of the well-formed UTF-8 sequence at the start of `text`, 0 when it is
// malformed (truncated, overlong, a surrogate or beyond U+10FFFF).
std::size_t firstCodePointLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) {
      return 0;
    }
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (overlong || surrogate || codePoint > 0x10FFFF) {
    return 0;
  }
  return length;
}

}  // namespace

std::string separatorFromSetting(std::string_view setting, std::string_view fallback) {
  if (setting.empty()) {
    return {};
  }
  if (firstCodePointLength(setting) == setting.size()) {
    return std::string(setting);
  }
  return std::string(fallback);
}

}  // namespace hayamiru::core
