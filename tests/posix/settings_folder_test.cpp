/*
 * Checks where the settings folder lies for given environment values, and that it is made only
 * when a save needs it. The file tests wrap a plain PosixFileAccess in FolderMakingFileAccess,
 * then compare what is on disk in a temporary root after reads, saves and failed saves. A folder
 * that cannot be made must surface as the create error of the settings file itself, with the
 * system's reason in the message.
 */
#include "hayamiru/posix/settings_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/posix/file_access.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using tests::readFile;
using tests::TempFolder;
using tests::writeFile;

constexpr char kName[] = "hayamiru_ユーザー設定.ini";

TEST(SettingsFolder, FollowsTheXdgRules) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    std::string expected;
  };
  // A trailing slash must not double: "/cfg/" gives the same as "/cfg", and "/" gives "/hayamiru".
  // With no XDG value the folder is .config/hayamiru under home.
  const std::vector<Case> cases = {
      {"/cfg", "/home/a", "/cfg/hayamiru"},
      {"/cfg/", "/home/a", "/cfg/hayamiru"},
      {"/", "/home/a", "/hayamiru"},
      {nullptr, "/home/a", "/home/a/.config/hayamiru"},
      {"", "/home/a/", "/home/a/.config/hayamiru"},
      {"relative/cfg", "/home/a", "/home/a/.config/hayamiru"},  // only absolute paths count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settingsFolderFor(c.xdgConfigHome, c.home), c.expected)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
  }
}

class FolderMakingFileAccessTest : public ::testing::Test {
 protected:
  // False also when nothing is at the path, since stat then fails.
  bool isFolder(const std::string& path) const {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  TempFolder root_;
  PosixFileAccess plain_;
};

TEST_F(FolderMakingFileAccessTest, ReadingMakesNothingAndSavingMakesTheMissingFolders) {
  const std::string folder = root_.path("config/hayamiru");
  FolderMakingFileAccess files(plain_, folder);
  const std::string path = folder + "/" + kName;

  EXPECT_EQ(files.readAll(path), std::nullopt);
  EXPECT_EQ(root_.names(), std::set<std::string>{});

  files.replaceAll(path, "first");
  EXPECT_EQ(readFile(path), "first");
  // The parent is checked too, since both levels were missing before the save.
  for (const std::string& made : {root_.path("config"), folder}) {
    struct stat info = {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;  // private to the user, as XDG asks
  }

  // A folder already there is left as it is.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // The mode now differs from the 0700 given to new folders, so a save that set it again would
  // show below.
  files.replaceAll(path, "second");
  EXPECT_EQ(files.readAll(path), "second");
  struct stat info = {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(FolderMakingFileAccessTest, AFolderThatCannotBeMadeIsTheFilesCreateError) {
  const std::string plainFile = root_.path("plain");
  writeFile(plainFile, "x");
  struct Case {
    const char* what;
    std::string folder;
    // The errno whose text must end the error message.
    int error;
  };
  std::vector<Case> cases = {
      {"a regular file where a parent folder should be", plainFile + "/hayamiru", ENOTDIR},
      {"a regular file deeper up", plainFile + "/config/hayamiru", ENOTDIR},
  };
  if (::geteuid() != 0) {  // permissions do not stop root
    const std::string locked = root_.path("locked");
    // Mode 0555 lets the folder be entered but nothing be created in it, hence EACCES.
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    cases.push_back({"a parent folder not writable", locked + "/hayamiru", EACCES});
  }
  for (const Case& c : cases) {
    FolderMakingFileAccess files(plain_, c.folder);
    const std::string path = c.folder + "/" + kName;
    try {
      files.replaceAll(path, "new");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const core::EFCreateError& error) {
      EXPECT_EQ(error.message(),
                "ファイル \"" + path + "\" を作成できません。" + std::strerror(c.error))
          << c.what;
    }
    EXPECT_FALSE(isFolder(c.folder)) << c.what;
  }
  EXPECT_EQ(readFile(plainFile), "x");
}

TEST_F(FolderMakingFileAccessTest, FilesOutsideItsFolderAreSavedAsAnywhere) {
  FolderMakingFileAccess files(plain_, root_.path("hayamiru"));
  // The parent "other" does not exist and lies outside the wrapped folder, so it is not made and
  // the save fails with ENOENT.
  const std::string elsewhere = root_.path("other/" + std::string(kName));
  try {
    files.replaceAll(elsewhere, "new");
    ADD_FAILURE() << "no error";
  } catch (const core::EFCreateError& error) {
    EXPECT_EQ(error.message(),
              "ファイル \"" + elsewhere + "\" を作成できません。" + std::strerror(ENOENT));
  }
  EXPECT_EQ(root_.names(), std::set<std::string>{});

  // The root exists, so this save works, and the names below show that hayamiru is still not made
  // beside it.
  files.replaceAll(root_.path(kName), "beside");
  EXPECT_EQ(readFile(root_.path(kName)), "beside");
  EXPECT_EQ(root_.names(), std::set<std::string>{kName});
}

}  // namespace
}  // namespace hayamiru::posix
