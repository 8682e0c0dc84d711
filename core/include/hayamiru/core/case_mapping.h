#pragma once

#include <string>
#include <string_view>

namespace hayamiru::core {

// The operating system's full Unicode case mapping (every script with letter case, not only
// ASCII), on UTF-8 text.
class CaseMapping {
 public:
  virtual ~CaseMapping() = default;
  virtual std::string toUpper(std::string_view text) const = 0;
  virtual std::string toLower(std::string_view text) const = 0;
};

}  // namespace hayamiru::core
