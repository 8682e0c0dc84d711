#include "hayamiru/posix/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hayamiru/core/errors.h"
#include "system_text.h"

namespace hayamiru::posix {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes now and reports what close says: on some file systems a failed write shows only
  // here.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

// Removes a file on the way out unless the save got far enough to keep it.
class RemoveUnlessKept {
 public:
  RemoveUnlessKept() = default;
  explicit RemoveUnlessKept(std::string path) : path_(std::move(path)) {}
  ~RemoveUnlessKept() {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
    }
  }
  RemoveUnlessKept(const RemoveUnlessKept&) = delete;
  RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;

  void removeOnFailure(std::string path) { path_ = std::move(path); }
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

// The open a plain rewrite would make, without emptying the file: whatever keeps the program
// from creating or writing the file fails here, before anything is changed. O_NONBLOCK keeps a
// FIFO of that name from hanging the program.
FileDescriptor openTargetForWriting(const std::string& path, bool& created) {
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  created = false;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = true;
    } else if (errno == EEXIST) {
      // Made by someone else in between, or a link to a file yet to be made.
      fd = ::open(path.c_str(), kFlags | O_CREAT, 0666);
    }
  }
  if (fd < 0) {
    throw core::EFCreateError(path, systemText(errno));
  }
  return FileDescriptor(fd);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every link resolved, so that a settings file reached through a symbolic link
// is replaced where it lies and the link stays.
std::string resolvedPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    throw core::EFCreateError(path, systemText(errno));
  }
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// After a rename the new name is only safe on disk once its folder is. Failing here changes
// nothing the user could act on (the new content is already in place), so it is not reported.
void flushFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) {
    ::fsync(fd.get());
  }
}

}  // namespace

FileSystemCalls FileSystemCalls::system() {
  return {[](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
          [](int fd) { return ::fsync(fd); }};
}

PosixFileAccess::PosixFileAccess() : calls_(FileSystemCalls::system()) {}

PosixFileAccess::PosixFileAccess(FileSystemCalls calls) : calls_(std::move(calls)) {}

std::optional<std::string> PosixFileAccess::readAll(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return std::nullopt;
    }
    throw core::EFOpenError(path, systemText(errno));
  }
  struct stat status = {};
  if (::fstat(fd.get(), &status) != 0) {
    throw core::EFOpenError(path, systemText(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    throw core::EFOpenError(path, systemText(errno));
  }

  std::string bytes;
  // The size known now saves the copies of growing the text; a file that grows meanwhile is
  // still read to its end.
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw core::EFOpenError(path, systemText(errno));
    }
    if (count == 0) {
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

void PosixFileAccess::replaceAll(const std::string& path, std::string_view bytes) {
  bool created = false;
  FileDescriptor target = openTargetForWriting(path, created);
  RemoveUnlessKept createdTarget;
  if (created) {
    createdTarget.removeOnFailure(path);
  }
  // Held until the new content is in place: a reader or another saving copy of the program
  // meets the lock instead of a file on its way to being replaced.
  if (::flock(target.get(), LOCK_EX | LOCK_NB) != 0) {
    throw core::EFCreateError(path, systemText(errno));
  }
  struct stat status = {};
  if (::fstat(target.get(), &status) != 0) {
    throw core::EFCreateError(path, systemText(errno));
  }
  const std::string finalPath = resolvedPath(path);
  if (created) {
    createdTarget.removeOnFailure(finalPath);
  }
  const std::string folder = folderOf(finalPath);

  std::string tempPath = folder + "/." + nameOf(finalPath) + ".XXXXXX";
  FileDescriptor temp(::mkostemp(tempPath.data(), O_CLOEXEC));
  if (!temp) {
    throw core::EFCreateError(path, systemText(errno));
  }
  RemoveUnlessKept tempFile(tempPath);
  // The new file takes the old one's permissions (mkostemp makes it private to the owner) and,
  // where allowed, its owner, so that saving as another user does not take the file away.
  ::fchmod(temp.get(), status.st_mode & 07777);
  if (::fchown(temp.get(), status.st_uid, status.st_gid) != 0) {
    // Only an administrator may give a file away; the file then stays the saver's.
  }

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = calls_.write(temp.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      throw core::EWriteError();
    }
    written += static_cast<std::size_t>(count);
  }
  if (calls_.fsync(temp.get()) != 0 || temp.close() != 0) {
    throw core::EWriteError();
  }

  if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
    throw core::EFCreateError(path, systemText(errno));
  }
  tempFile.keep();
  createdTarget.keep();
  flushFolder(folder);
}

}  // namespace hayamiru::posix
