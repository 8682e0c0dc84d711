#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "hayamiru/core/case_mapping.h"

namespace hayamiru::ui {

// "Hayamiru.exe" in any folder gives "Hayamiru"; "HAYAMIRU.EXE" gives "Hayamiru".
std::string applicationTitleFor(std::string_view executablePath,
                                const core::CaseMapping& caseMapping);

// The message as the error display shows it: a "." added when the last character's code is
// above that of ".".
std::string errorDisplayText(std::string_view message);

// The message an error carries; `unknown` for one that is no std::exception.
std::string errorMessage(const std::exception_ptr& error, std::string_view unknown);

// The class name of an error without its namespaces ("EFOpenError", "runtime_error"), or
// "不明な例外" for something that is not a standard exception.
std::string errorKindName(const std::exception_ptr& error);

// The text of the run time's own error box: where which kind of error happened, an empty line,
// then the message as the error display shows it.
std::string runTimeErrorText(std::string_view kind, std::string_view module, std::string_view place,
                             std::string_view message);

}  // namespace hayamiru::ui
