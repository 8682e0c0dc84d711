// Saving the settings file onto a disk that really runs full: a small RAM disk, mounted in a
// mount namespace of a child process so that nothing outside the test sees it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "posix/child_process.h"
#include "posix/posix_disk.h"
#include "support/full_disk_save.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using tests::ChildProcess;
using tests::TempFolder;
using namespace std::chrono_literals;

constexpr char kDiskSize[] = "size=64k";

bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Ends the child as "cannot run here" where the system allows no mount of our own.
void mountSmallDisk(const std::string& folder) {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Without the privilege, a user namespace of our own grants it for our own mounts.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      throw ChildProcess::ExitWith{ChildProcess::kCannotRun,
                                   std::string("no mount namespace: ") + std::strerror(errno)};
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kDiskSize) != 0) {
    throw ChildProcess::ExitWith{ChildProcess::kCannotRun,
                                 std::string("cannot mount a RAM disk: ") + std::strerror(errno)};
  }
}

class SaveOntoAFullDisk : public ::testing::TestWithParam<tests::FullDiskCase> {};

TEST_P(SaveOntoAFullDisk, IsAWriteErrorThatKeepsThePreviousFileAndFreesItsSpace) {
  TempFolder folder;
  const std::string disk = folder.path("disk");
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);

  ChildProcess saver([&](const std::function<void()>&) -> std::string {
    mountSmallDisk(disk);
    return tests::saveOntoAFullDisk<PosixDisk>(GetParam(), disk, 200 * 1024, 40 * 1024);
  });
  const auto outcome = saver.waitForEnd(15s);
  ASSERT_TRUE(outcome.has_value()) << "the save did not end";
  if (outcome->exited && outcome->exitCode == ChildProcess::kCannotRun) {
    GTEST_SKIP() << outcome->report;
  }
  EXPECT_TRUE(outcome->exited);
  EXPECT_EQ(outcome->report, "");
}

INSTANTIATE_TEST_SUITE_P(RamDisk, SaveOntoAFullDisk, ::testing::ValuesIn(tests::kFullDiskCases),
                         tests::fullDiskCaseName);

}  // namespace
}  // namespace hayamiru::posix
