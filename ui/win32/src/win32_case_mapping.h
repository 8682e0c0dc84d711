#pragma once

#include "hayamiru/core/case_mapping.h"

namespace hayamiru::win32 {

// The system's own case mapping (CharUpperBuffW and CharLowerBuffW), the one the user's
// other programs use for file and key names.
class Win32CaseMapping final : public core::CaseMapping {
 public:
  std::string toUpper(std::string_view text) const override;
  std::string toLower(std::string_view text) const override;
};

}  // namespace hayamiru::win32
