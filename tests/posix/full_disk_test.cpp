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
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/posix/case_mapping.h"
#include "hayamiru/posix/file_access.h"
#include "posix/child_process.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using core::TMemIniFile;
using tests::ChildProcess;
using tests::readFile;
using tests::TempFolder;
using namespace std::chrono_literals;

constexpr char kName[] = "Hayamiru_ユーザー設定.ini";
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

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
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

struct FullDiskCase {
  const char* name;
  std::optional<std::string> before;  // the settings file before the save, if any
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveOntoAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(SaveOntoAFullDisk, IsAWriteErrorThatKeepsThePreviousFileAndFreesItsSpace) {
  const FullDiskCase& c = GetParam();
  TempFolder folder;
  const std::string disk = folder.path("disk");
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  const std::string path = disk + "/" + kName;

  ChildProcess saver([&](const std::function<void()>&) -> std::string {
    mountSmallDisk(disk);
    PosixFileAccess files;
    PosixCaseMapping caseMapping;
    if (c.before) {
      files.replaceAll(path, *c.before);
    }
    const std::set<std::string> namesBefore = namesIn(disk);
    {
      TMemIniFile ini(path, files, caseMapping);
      ini.WriteString("System", "NAME", std::string(200 * 1024, 'x'));
      try {
        ini.UpdateFile();
        return "a save larger than the disk succeeded";
      } catch (const core::EWriteError& error) {
        if (error.message() != "ストリームへの書き込みエラー") {
          return "message: " + error.message();
        }
      }
    }
    if (readFile(path) != c.before) {
      return "the file changed: " + readFile(path).value_or("(none)").substr(0, 80);
    }
    if (namesIn(disk) != namesBefore) {
      return "the failed save left a file behind";
    }
    // Only if the failed save gave its space back does an ordinary one fit now.
    TMemIniFile ini(path, files, caseMapping);
    ini.WriteString("System", "NAME", std::string(40 * 1024, 'y'));
    ini.UpdateFile();
    if (readFile(path)->find(std::string(40 * 1024, 'y')) == std::string::npos) {
      return "the save after the failed one is not in the file";
    }
    return "";
  });
  const auto outcome = saver.waitForEnd(15s);
  ASSERT_TRUE(outcome.has_value()) << "the save did not end";
  if (outcome->exited && outcome->exitCode == ChildProcess::kCannotRun) {
    GTEST_SKIP() << outcome->report;
  }
  EXPECT_TRUE(outcome->exited);
  EXPECT_EQ(outcome->report, "");
}

INSTANTIATE_TEST_SUITE_P(RamDisk, SaveOntoAFullDisk,
                         ::testing::Values(FullDiskCase{"OverAnOldFile",
                                                        "\xEF\xBB\xBF[System]\r\nNAME=old\r\n\r\n"},
                                           FullDiskCase{"FirstSave", std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hayamiru::posix
