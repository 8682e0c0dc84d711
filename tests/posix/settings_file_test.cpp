// The settings file end to end: documents on real files, with the system's case mapping.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/posix/case_mapping.h"
#include "hayamiru/posix/file_access.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using core::TMemIniFile;
using tests::readFile;
using tests::writeFile;

// Each test works on the settings path inside its own temporary folder, through the real file
// access and case mapping.
class SettingsFileTest : public ::testing::Test {
 protected:
  // Every call loads the file afresh, so a test sees earlier changes only if UpdateFile saved
  // them.
  TMemIniFile open() { return TMemIniFile(path_, files_, caseMapping_); }

  tests::TempFolder folder_;
  // Built from folder_, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::string path_ = core::userSettingsPath(folder_.path("Hayamiru"));
  PosixFileAccess files_;
  PosixCaseMapping caseMapping_;
};

TEST_F(SettingsFileTest, FirstRunThenTheDialogWritesTheKnownBytes) {
  {
    const TMemIniFile ini = open();
    // Half the free space on each axis, rounded down: (1920 - 322) / 2 = 799 for Left, and (1040 -
    // 85) / 2 = 477.5, so 477, for Top.
    const core::MainWindowSettings settings =
        core::readMainWindowSettings(ini, core::centredDefaultPosition(1920, 1040, 322, 85));
    TMemIniFile save = open();
    core::writeMainWindowSettings(save, settings.position, settings.teamName);
    save.UpdateFile();
  }
  EXPECT_EQ(readFile(path_),
            "\xEF\xBB\xBF[System]\r\nForm1Top=477\r\nForm1Left=799\r\n"
            "NAME=名無しさんチーム\r\n\r\n");

  // Saving twice shows that a choice replaces the earlier one: the file ends with one line per
  // key, holding the last values, 2 and 3.
  for (const core::HotKeyChoice choice : {core::HotKeyChoice{2, 0}, core::HotKeyChoice{2, 3}}) {
    TMemIniFile ini = open();
    core::writeHotKeyChoice(ini, choice);
    ini.UpdateFile();
  }
  EXPECT_EQ(readFile(path_),
            "\xEF\xBB\xBF[System]\r\nForm1Top=477\r\nForm1Left=799\r\n"
            "NAME=名無しさんチーム\r\nKey2AddNumber=2\r\nKey2Number=3\r\n\r\n");
}

TEST_F(SettingsFileTest, NamesMatchInEveryScriptsLetterCase) {
  writeFile(path_, "[ſystem]\r\nＮＡＭＥ=wide\r\nДАТА=1\r\n");
  TMemIniFile ini = open();
  EXPECT_EQ(ini.ReadString("SYSTEM", "ｎａｍｅ", "d"), "wide");
  // The match replaces the whole line, so the key takes the new spelling while the section header
  // keeps the file's own.
  ini.WriteString("system", "дата", "2");
  ini.UpdateFile();
  EXPECT_EQ(readFile(path_), "\xEF\xBB\xBF[ſystem]\r\nＮＡＭＥ=wide\r\nдата=2\r\n\r\n");
}

TEST_F(SettingsFileTest, AFileThatCannotBeLoadedIsLeftAsItIs) {
  // The length is given because the text holds null bytes; without it the string would stop after
  // three bytes.
  const std::string utf16 = std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12);
  writeFile(path_, utf16);
  try {
    open();
    FAIL() << "no error";
  } catch (const core::EEncodingError& error) {
    EXPECT_EQ(error.message(),
              "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
  }
  EXPECT_EQ(readFile(path_), utf16);
}

TEST_F(SettingsFileTest, AFileLockedByAWriterCannotBeOpened) {
  writeFile(path_, "[System]\r\n");
  // flock ties the lock to this open file description, so it conflicts with the document's own
  // open even within one process.
  const int writer = ::open(path_.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
  try {
    open();
    ADD_FAILURE() << "no error";
  } catch (const core::EFOpenError& error) {
    EXPECT_EQ(error.message(),
              "ファイル " + path_ + " は開けません。 " + std::strerror(EWOULDBLOCK) + " ");
  }
  ::close(writer);
}

TEST_F(SettingsFileTest, AFolderInThePlaceOfTheFileReadsAsNoneButCannotBeSaved) {
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  TMemIniFile ini = open();
  EXPECT_EQ(ini.ReadString("System", "NAME", "名無しさんチーム"), "名無しさんチーム");
  ini.WriteInteger("System", "Form1Top", 1);
  try {
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const core::EFCreateError& error) {
    EXPECT_EQ(error.message(),
              "ファイル \"" + path_ + "\" を作成できません。" + std::strerror(EISDIR));
  }
}

TEST_F(SettingsFileTest, DiskFullDuringASaveKeepsThePreviousSettings) {
  const std::string before = "\xEF\xBB\xBF[System]\r\nNAME=old\r\n\r\n";
  writeFile(path_, before);
  FileSystemCalls calls = FileSystemCalls::system();
  calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
    // Real bytes land in short writes first: a caller retrying with the rest of 20 bytes gets 8,
    // 8, then ENOSPC for the last 4.
    if (size > 8) {
      return ::write(fd, data, 8);
    }
    errno = ENOSPC;
    return -1;
  };
  PosixFileAccess fullDisk(calls);
  TMemIniFile ini(path_, fullDisk, caseMapping_);
  ini.WriteString("System", "NAME", "a much longer new team name");
  EXPECT_THROW(ini.UpdateFile(), core::EWriteError);
  // Holds only if the bytes written before the failure went somewhere other than the settings
  // file.
  EXPECT_EQ(readFile(path_), before);
}

}  // namespace
}  // namespace hayamiru::posix
