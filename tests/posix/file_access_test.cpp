/*
 * Runs PosixFileAccess on real files in a temporary folder and checks contents, permissions, exact
 * error messages and which names are left behind. The fixture supplies the folder, a target path
 * and an object making real system calls. Tests of failing or interrupted writes build their own
 * object instead, from a FileSystemCalls whose write or fsync has been swapped. Locks held through
 * a second open file stand in for other programs.
 */
#include "hayamiru/posix/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "hayamiru/core/errors.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using tests::readFile;
using tests::TempFolder;
using tests::writeFile;

constexpr char kName[] = "hayamiru_ユーザー設定.ini";

// Compared for exact equality, so the space at the end counts as part of the message.
std::string openMessage(const std::string& path, int error) {
  return "ファイル " + path + " は開けません。 " + std::strerror(error) + " ";
}

std::string createMessage(const std::string& path, int error) {
  return "ファイル \"" + path + "\" を作成できません。" + std::strerror(error);
}

// Another program's hold on the file, by an open file of its own.
class OtherHolder {
 public:
  // A flock lock belongs to the open file, not to the process, so this separate open conflicts
  // with the tested code just as another program's would. LOCK_NB turns a lock that cannot be had
  // into a test failure instead of a hang.
  OtherHolder(const std::string& path, int lock) : fd_(::open(path.c_str(), O_RDONLY)) {
    if (fd_ < 0 || ::flock(fd_, lock | LOCK_NB) != 0) {
      ADD_FAILURE() << "could not lock " << path;
    }
  }
  // Closing the only descriptor of this open file also drops its lock.
  ~OtherHolder() { ::close(fd_); }
  OtherHolder(const OtherHolder&) = delete;
  OtherHolder& operator=(const OtherHolder&) = delete;

 private:
  int fd_;
};

mode_t currentUmask() {
  // The mask can only be read by setting it, so it is zero for a moment and then put back. A file
  // created by another thread in between would miss the mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class PosixFileAccessTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Has to stay below folder_: members are initialised in the order they are declared, and this
  // one uses the folder.
  const std::string path_ = folder_.path(kName);
  PosixFileAccess files_;
};

// ---- Reading

TEST_F(PosixFileAccessTest, NoRegularFileReadsAsNone) {
  EXPECT_EQ(files_.readAll(path_), std::nullopt);

  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  EXPECT_EQ(files_.readAll(path_), std::nullopt);

  // Here a regular file stands where the path needs a folder; that too must read as none and not
  // throw.
  const std::string plain = folder_.path("plain");
  writeFile(plain, "x");
  EXPECT_EQ(files_.readAll(plain + "/" + kName), std::nullopt);
}

TEST_F(PosixFileAccessTest, ReadsEveryByte) {
  std::string bytes(200'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // 7 and 256 share no factor, so every 256 bytes in a row hold each byte value once, NUL and
    // line ends included.
    bytes[i] = static_cast<char>(i * 7 % 256);
  }
  writeFile(path_, bytes);
  EXPECT_EQ(files_.readAll(path_), bytes);

  // An empty file is still a file: the result is an empty string, not nullopt.
  writeFile(path_, "");
  EXPECT_EQ(files_.readAll(path_), "");
}

TEST_F(PosixFileAccessTest, OtherReadersAreWelcomeButAWriterBlocksReading) {
  writeFile(path_, "content");
  {
    // The block ends this shared lock before the exclusive one below is requested; with both
    // alive, the second holder could not get its lock.
    const OtherHolder reader(path_, LOCK_SH);
    EXPECT_EQ(files_.readAll(path_), "content");
  }
  const OtherHolder writer(path_, LOCK_EX);
  try {
    files_.readAll(path_);
    FAIL() << "no error";
  } catch (const core::EFOpenError& error) {
    EXPECT_EQ(error.message(), openMessage(path_, EWOULDBLOCK));
  }
}

TEST_F(PosixFileAccessTest, UnreadableFileIsAnOpenError) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop root";
  }
  writeFile(path_, "content");
  ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
  try {
    files_.readAll(path_);
    FAIL() << "no error";
  } catch (const core::EFOpenError& error) {
    EXPECT_EQ(error.message(), openMessage(path_, EACCES));
  }
}

// ---- Replacing

TEST_F(PosixFileAccessTest, CreatesOrReplacesTheWholeFileAndLeavesNothingElse) {
  files_.replaceAll(path_, "first, longer content");
  EXPECT_EQ(readFile(path_), "first, longer content");
  struct stat created = {};
  ASSERT_EQ(::stat(path_.c_str(), &created), 0);
  // With a umask of 022 this is 0644, the mode of any ordinarily created file.
  EXPECT_EQ(created.st_mode & 07777, 0666 & ~currentUmask());

  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  files_.replaceAll(path_, "second");
  EXPECT_EQ(readFile(path_), "second");
  struct stat replaced = {};
  ASSERT_EQ(::stat(path_.c_str(), &replaced), 0);
  // The mode set by chmod has to survive the replacement, not fall back to the mode of a new file.
  EXPECT_EQ(replaced.st_mode & 07777, 0640u);

  EXPECT_EQ(folder_.names(), std::set<std::string>{kName});
}

TEST_F(PosixFileAccessTest, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  const std::string real = folder_.path("real.ini");
  writeFile(real, "old");
  ASSERT_EQ(::symlink(real.c_str(), path_.c_str()), 0);

  files_.replaceAll(path_, "new");

  struct stat link = {};
  // lstat looks at the link itself, where stat would follow it. Renaming a new file over path_
  // would leave a regular file here and "old" in real.ini.
  ASSERT_EQ(::lstat(path_.c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(readFile(real), "new");
}

TEST_F(PosixFileAccessTest, WhatCannotBeCreatedIsACreateErrorAndChangesNothing) {
  const std::string plain = folder_.path("plain");
  writeFile(plain, "x");
  const std::string folderInTheWay = folder_.path("folder.ini");
  ASSERT_EQ(::mkdir(folderInTheWay.c_str(), 0755), 0);

  const struct {
    const char* what;
    std::string path;
    int error;
  } cases[] = {
      {"a folder where the file should be", folderInTheWay, EISDIR},
      {"a path under a regular file", plain + "/" + kName, ENOTDIR},
      {"a folder that does not exist", folder_.path("missing") + "/" + kName, ENOENT},
  };
  for (const auto& c : cases) {
    try {
      files_.replaceAll(c.path, "new");
      // ADD_FAILURE lets the loop go on to the remaining cases, while FAIL would leave the test at
      // once.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const core::EFCreateError& error) {
      EXPECT_EQ(error.message(), createMessage(c.path, c.error)) << c.what;
    }
  }
  EXPECT_EQ(readFile(plain), "x");
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"plain", "folder.ini"}));
}

TEST_F(PosixFileAccessTest, FileInUseIsACreateError) {
  writeFile(path_, "old");
  // Even a shared lock, which does not hinder readAll, must stop a replacement.
  const OtherHolder reader(path_, LOCK_SH);
  try {
    files_.replaceAll(path_, "new");
    FAIL() << "no error";
  } catch (const core::EFCreateError& error) {
    EXPECT_EQ(error.message(), createMessage(path_, EWOULDBLOCK));
  }
  EXPECT_EQ(readFile(path_), "old");
  EXPECT_EQ(folder_.names(), std::set<std::string>{kName});
}

TEST_F(PosixFileAccessTest, ReadOnlyFileOrFolderIsACreateError) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop root";
  }
  writeFile(path_, "old");
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  // Renaming over a file needs write permission on the folder only, so a read-only file has to be
  // refused on its own account.
  EXPECT_THROW(files_.replaceAll(path_, "new"), core::EFCreateError);
  EXPECT_EQ(readFile(path_), "old");

  const std::string lockedFolder = folder_.path("locked");
  // Without write permission on the folder no new entry can be made in it, hence EACCES although
  // the file itself does not exist.
  ASSERT_EQ(::mkdir(lockedFolder.c_str(), 0555), 0);
  const std::string inside = lockedFolder + "/" + kName;
  try {
    files_.replaceAll(inside, "new");
    FAIL() << "no error";
  } catch (const core::EFCreateError& error) {
    EXPECT_EQ(error.message(), createMessage(inside, EACCES));
  }
}

// ---- Failures while writing

// Writes the first `allowed` bytes for real, then reports a full disk.
FileSystemCalls diskFullAfter(std::size_t allowed) {
  FileSystemCalls calls = FileSystemCalls::system();
  // Held by pointer so that copies of the callable draw on one budget, and so that the non-mutable
  // lambda can lower it.
  auto left = std::make_shared<std::size_t>(allowed);
  calls.write = [left](int fd, const void* data, std::size_t size) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    // With 4096 allowed and 100,000 bytes offered in one call, this writes 4096 and returns a
    // short count; the next call finds nothing left and fails with ENOSPC.
    const ssize_t written = ::write(fd, data, std::min(size, *left));
    *left -= static_cast<std::size_t>(written);
    return written;
  };
  return calls;
}

// All writes succeed and only the flush fails, which must count as a failed write as well.
FileSystemCalls fsyncFails() {
  FileSystemCalls calls = FileSystemCalls::system();
  calls.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  return calls;
}

struct WriteFailure {
  const char* name;
  // A function rather than a ready object, so each test gets fresh calls with an unspent budget.
  FileSystemCalls (*calls)();
};

// GoogleTest finds this by argument type and prints the name for the parameter instead of its raw
// bytes.
void PrintTo(const WriteFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class WriteFailureTest : public PosixFileAccessTest,
                         public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailureTest, IsAWriteErrorAndKeepsTheOldFile) {
  writeFile(path_, "old content");
  PosixFileAccess files(GetParam().calls());
  try {
    // Well over the 4096 bytes that DiskFullPartWay lets through, so the disk does fill up part
    // way.
    files.replaceAll(path_, std::string(100'000, 'n'));
    FAIL() << "no error";
  } catch (const core::EWriteError& error) {
    EXPECT_EQ(error.message(), "ストリームへの書き込みエラー");
  }
  EXPECT_EQ(readFile(path_), "old content");
  // Nothing half-written may stay behind under another name either.
  EXPECT_EQ(folder_.names(), std::set<std::string>{kName});
}

TEST_P(WriteFailureTest, LeavesNoFileWhereThereWasNone) {
  PosixFileAccess files(GetParam().calls());
  EXPECT_THROW(files.replaceAll(path_, std::string(100'000, 'n')), core::EWriteError);
  EXPECT_TRUE(folder_.names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFailureTest,
    ::testing::Values(WriteFailure{"DiskFullPartWay", [] { return diskFullAfter(4096); }},
                      WriteFailure{"DiskFullAtOnce", [] { return diskFullAfter(0); }},
                      WriteFailure{"FlushToDiskFails", &fsyncFails}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The first write fails with EINTR and later ones take at most 3 bytes. If each call is offered
// all that remains, the 20 bytes need seven writes: six of 3 and one of 2. Giving up on EINTR or
// taking a short count for the whole would lose content.
TEST_F(PosixFileAccessTest, ShortAndInterruptedWritesAreCarriedOn) {
  writeFile(path_, "old");
  FileSystemCalls calls = FileSystemCalls::system();
  auto interrupted = std::make_shared<bool>(false);
  calls.write = [interrupted](int fd, const void* data, std::size_t size) -> ssize_t {
    if (!*interrupted) {
      *interrupted = true;
      errno = EINTR;
      return -1;
    }
    // The type is spelled out because size_t and the int literal would not deduce to one type.
    return ::write(fd, data, std::min<std::size_t>(size, 3));
  };
  PosixFileAccess files(calls);
  files.replaceAll(path_, "a longer new content");
  EXPECT_EQ(readFile(path_), "a longer new content");
}

TEST_F(PosixFileAccessTest, TheOldFileStaysWholeWhileTheNewContentIsWritten) {
  writeFile(path_, "old");
  FileSystemCalls calls = FileSystemCalls::system();
  // Starts empty, so the comparison with "old" also fails if the replaced write is never called.
  std::optional<std::string> seenWhileWriting;
  calls.write = [&](int fd, const void* data, std::size_t size) {
    // Looks at the target from inside the write call; had the file been truncated and rewritten in
    // place, "old" would already be gone.
    seenWhileWriting = readFile(path_);
    return ::write(fd, data, size);
  };
  PosixFileAccess files(calls);
  files.replaceAll(path_, "new");
  EXPECT_EQ(seenWhileWriting, "old");
  EXPECT_EQ(readFile(path_), "new");
}

}  // namespace
}  // namespace hayamiru::posix
