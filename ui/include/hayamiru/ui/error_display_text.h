#pragma once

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

}  // namespace hayamiru::ui
