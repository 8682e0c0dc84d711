#pragma once

#include <string>
#include <vector>

namespace hayamiru::tests {

// Every call that matters for ordering, as one readable line each, in one log shared by the
// stand-ins whose calls interleave.
using CallLog = std::vector<std::string>;

}  // namespace hayamiru::tests
