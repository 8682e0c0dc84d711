#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hayamiru::core {

// The settings file as the operating system stores it. Paths and texts are UTF-8.
class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // The whole content, or nothing when no regular file exists at `path` (a folder of that
  // name counts as none). Opened so that others may read but not write meanwhile.
  // Throws EFOpenError when the file exists but cannot be opened or read.
  virtual std::optional<std::string> readAll(const std::string& path) = 0;

  // Replaces the whole content in one step: afterwards the file holds either its old content
  // or all of `bytes`, never a part, also when the process dies on the way. The file is held
  // for this program alone while it is written.
  // Throws EFCreateError when the file cannot be created or opened for writing (read-only
  // file, folder not writable, file in use), EWriteError when writing stops short.
  virtual void replaceAll(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace hayamiru::core
