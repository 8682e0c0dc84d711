#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hayamiru/core/file_access.h"

namespace hayamiru::posix {

// The calls through which a save puts its bytes on disk. They are separate so that a test can
// make the disk run full part-way, which file permissions cannot do for a test run as root.
struct FileSystemCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;

  static FileSystemCalls system();
};

// The settings file on a POSIX file system. Others are kept out with advisory locks (flock),
// which only programs that take them respect.
class PosixFileAccess : public core::FileAccess {
 public:
  PosixFileAccess();
  explicit PosixFileAccess(FileSystemCalls calls);

  // Reads under a shared lock; a file locked by a writer is an EFOpenError.
  std::optional<std::string> readAll(const std::string& path) override;

  // Opens the file for writing as a plain rewrite would (so the same causes give the same
  // EFCreateError) and locks it; then writes a temporary file beside it, flushes it to disk and
  // renames it over the file. A failure on the way leaves the old file as it was, and no
  // file at all where there was none.
  void replaceAll(const std::string& path, std::string_view bytes) override;

 private:
  FileSystemCalls calls_;
};

}  // namespace hayamiru::posix
