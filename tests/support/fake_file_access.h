#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/file_access.h"

namespace hayamiru::tests {

// Files held in memory. A failure set below stays in force, so that every further use meets
// it again, as a locked or read-only file would.
class FakeFileAccess : public core::FileAccess {
 public:
  std::map<std::string, std::string> files;

  // System texts of the failures to raise; an unset one does not happen.
  std::optional<std::string> openFailure;    // readAll of an existing file: EFOpenError
  std::optional<std::string> createFailure;  // replaceAll: EFCreateError
  bool diskFull = false;                     // replaceAll: EWriteError

  int reads = 0;
  int replacements = 0;

  std::optional<std::string> readAll(const std::string& path) override {
    ++reads;
    const auto file = files.find(path);
    if (file == files.end()) {
      return std::nullopt;
    }
    if (openFailure) {
      throw core::EFOpenError(path, *openFailure);
    }
    return file->second;
  }

  void replaceAll(const std::string& path, std::string_view bytes) override {
    if (createFailure) {
      throw core::EFCreateError(path, *createFailure);
    }
    if (diskFull) {
      throw core::EWriteError();
    }
    files[path] = std::string(bytes);
    ++replacements;
  }
};

}  // namespace hayamiru::tests
