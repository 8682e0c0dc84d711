/*
 * Accepts a separator setting that is empty or exactly one well-formed UTF-8 character; other text
 * yields the fallback.
 */
#include "hayamiru/core/regional_settings.h"

#include "hayamiru/core/utf8.h"

namespace hayamiru::core {

std::string separatorFromSetting(std::string_view setting, std::string_view fallback) {
  if (setting.empty()) {
    // Handled first because decodeUtf8 reads the first byte without checking for one.
    return {};
  }
  if (const Utf8Step first = decodeUtf8(setting); first.valid && first.length == setting.size()) {
    return std::string(setting);
  }
  return std::string(fallback);
}

}  // namespace hayamiru::core
