#pragma once

// Settings files as the program leaves them on disk, for the suites that start from one or
// compare with one byte for byte.

#include <string>
#include <string_view>

namespace hayamiru::tests {

// UTF-8's byte-order mark, with which every saved settings file begins.
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The file after a first run on a 1920 x 1040 work area: the main window's centred place and
// the default team name, no hot-key choice yet.
inline std::string afterFirstRun() {
  return std::string(kBom) +
         "[System]\r\nForm1Top=477\r\nForm1Left=799\r\nNAME=名無しさんチーム\r\n\r\n";
}

}  // namespace hayamiru::tests
