/*
 * Cuts the file name, with or without its last extension, out of a path in which both slash and
 * backslash end a folder.
 */
#include "hayamiru/core/executable_name.h"

namespace hayamiru::core {

std::string_view executableFileName(std::string_view executablePath) {
  if (const auto folderEnd = executablePath.find_last_of("\\/");
      folderEnd != std::string_view::npos) {
    executablePath.remove_prefix(folderEnd + 1);
  }
  return executablePath;
}

std::string executableBaseName(std::string_view executablePath) {
  std::string_view name = executableFileName(executablePath);
  // Only the last dot counts: "My.App.exe" gives "My.App", and a name without a dot stays whole.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  return std::string(name);
}

}  // namespace hayamiru::core
