#pragma once

#include <string>
#include <string_view>

namespace hayamiru::core {

// The two characters of the user's regional settings that the time text uses, each held as
// UTF-8 text of one character, or empty (an empty separator emits nothing).
struct Separators {
  std::string date = "/";
  std::string time = ":";

  friend bool operator==(const Separators&, const Separators&) = default;
};

// Where the current separators come from. A back end reads them at start and again whenever
// the system announces a change of settings.
class RegionalSettings {
 public:
  virtual ~RegionalSettings() = default;
  virtual Separators separators() const = 0;
};

// A separator from a raw setting (UTF-8): the setting itself when it is one character or
// empty, `fallback` when it cannot be read as a single character.
std::string separatorFromSetting(std::string_view setting, std::string_view fallback);

}  // namespace hayamiru::core
