#pragma once

#include <locale.h>

#include <string>
#include <string_view>

#include "hayamiru/core/case_mapping.h"

namespace hayamiru::posix {

// Upper and lower case of every script the C library's UTF-8 locale knows, one code point to
// one code point. Bytes that are not well-formed UTF-8 are passed through unchanged.
class PosixCaseMapping : public core::CaseMapping {
 public:
  // Throws core::ELocaleError when the system has no C.UTF-8 locale.
  PosixCaseMapping();
  ~PosixCaseMapping() override;
  PosixCaseMapping(const PosixCaseMapping&) = delete;
  PosixCaseMapping& operator=(const PosixCaseMapping&) = delete;

  std::string toUpper(std::string_view text) const override;
  std::string toLower(std::string_view text) const override;

 private:
  locale_t locale_;
};

}  // namespace hayamiru::posix
