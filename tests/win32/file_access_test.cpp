/*
 * Tests reading and replacing whole files through Win32FileAccess, in a temporary folder for each
 * test. The reading tests separate a missing file, which gives nullopt, from one that can't be
 * opened, which throws. The replacing tests demand all or nothing: after a failure the old content
 * is still there and no extra file remains. Obstacles in the file system are set up for real,
 * while a full disk and a short write are simulated by handing the constructor a substitute for
 * WriteFile.
 */
#include "win32_file_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hayamiru/core/errors.h"
#include "support/case_names.h"
#include "win32_test_support.h"
#include "win32_text.h"
namespace hayamiru::win32 {
namespace {

using testing_support::readFile;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

// The same name in two encodings: UTF-8 for the class being tested, UTF-16 for the direct Win32
// calls that prepare and check the file.
const std::string kSettingsName = "Hayamiru.exe_ユーザー設定.ini";
const std::wstring kSettingsWideName = L"Hayamiru.exe_ユーザー設定.ini";

// A WriteFile in place of the real one that takes `capacity` bytes in all, then reports a
// full disk, as a disk does that fills up in the middle of a save.
Win32FileAccess::WriteFunction diskWithRoomFor(std::size_t capacity) {
  // The count in `used` lives in the lambda and carries over from call to call, hence mutable.
  // With a capacity of 1000, a call for 600 bytes writes them and returns TRUE; a second for 600
  // has room for 400, writes those, and fails with ERROR_DISK_FULL.
  return [capacity, used = std::size_t{0}](HANDLE file, const void* data, DWORD size,
                                           DWORD* written) mutable {
    const std::size_t room = capacity - used;
    // The smaller value is chosen before the cast, so a room too large for a DWORD is never cut
    // down. It also keeps `used` from passing the capacity, so the subtraction above can't wrap
    // round.
    const auto accepted = static_cast<DWORD>(size < room ? size : room);
    DWORD done = 0;
    WriteFile(file, data, accepted, &done, nullptr);
    used += done;
    *written = done;
    if (done < size) {
      SetLastError(ERROR_DISK_FULL);
      return FALSE;
    }
    return TRUE;
  };
}

// A missing file, a missing folder on the way and a folder in place of the file all count as no
// file, not as errors.
TEST(Win32FileAccessRead, GivesNothingWhereNoFileIs) {
  TemporaryFolder folder;
  CreateDirectoryW(folder.widePath(L"a folder").c_str(), nullptr);
  Win32FileAccess files;
  for (const std::string& name :
       {std::string("missing.ini"), std::string("no folder\\x.ini"), std::string("a folder")}) {
    EXPECT_EQ(files.readAll(folder.path(name)), std::nullopt) << name;
  }
}

TEST(Win32FileAccessRead, GivesEveryByte) {
  TemporaryFolder folder;
  std::string content = "\xEF\xBB\xBF[System]\r\nNAME=チーム\r\n";
  // The NUL is built by count because a plain literal would end at it. It and the byte order mark
  // at the start must come back unchanged.
  content += std::string(1, '\0') + "after a NUL";
  content += std::string(200'000, 'x');  // several read calls
  writeFile(folder.widePath(kSettingsWideName), content);
  EXPECT_EQ(Win32FileAccess().readAll(folder.path(kSettingsName)), content);
}

TEST(Win32FileAccessRead, ReadsBesideAnotherReader) {
  TemporaryFolder folder;
  writeFile(folder.widePath(L"s.ini"), "abc");
  HANDLE reader = CreateFileW(folder.widePath(L"s.ini").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(Win32FileAccess().readAll(folder.path("s.ini")), "abc");
  CloseHandle(reader);
}

TEST(Win32FileAccessRead, FileHeldByAWriterIsAnOpenError) {
  TemporaryFolder folder;
  writeFile(folder.widePath(L"s.ini"), "abc");
  // This handle lets others read, so the refusal comes from the other side: an opener that does
  // not itself share writing can't join a handle that has write access.
  HANDLE writer = CreateFileW(folder.widePath(L"s.ini").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  try {
    Win32FileAccess().readAll(folder.path("s.ini"));
    ADD_FAILURE() << "no error";
  } catch (const core::EFOpenError& error) {
    // The message must name the file, in UTF-8 as the caller gave it.
    EXPECT_NE(std::string(error.what()).find(folder.path("s.ini")), std::string::npos)
        << error.what();
  }
  CloseHandle(writer);
}

TEST(Win32FileAccessReplace, CreatesANewFileAndLeavesNothingElse) {
  TemporaryFolder folder;
  Win32FileAccess().replaceAll(folder.path(kSettingsName), "[System]\r\n");
  EXPECT_EQ(readFile(folder.widePath(kSettingsWideName)), "[System]\r\n");
  // The folder listing would also show a temporary file left behind by the save.
  EXPECT_EQ(folder.names(), std::vector<std::wstring>{kSettingsWideName});
}

TEST(Win32FileAccessReplace, ReplacesTheWholeOldContent) {
  TemporaryFolder folder;
  writeFile(folder.widePath(L"s.ini"), std::string(5000, 'o'));
  Win32FileAccess files;
  // Goes from 5000 bytes to 5, to none and back to 5, so neither a leftover tail nor an empty file
  // may upset the next save.
  for (const std::string& content : {std::string("short"), std::string(), std::string("again")}) {
    files.replaceAll(folder.path("s.ini"), content);
    EXPECT_EQ(readFile(folder.widePath(L"s.ini")), content);
  }
  EXPECT_EQ(folder.names(), std::vector<std::wstring>{L"s.ini"});
}

TEST(Win32FileAccessReplace, WorksBeyondTheOldPathLimit) {
  TemporaryFolder folder;
  // The prefix lifts the path limit for the direct calls that build the folders. The UTF-8 path
  // goes without it, so the class has to cope with the length by itself.
  std::wstring deep = L"\\\\?\\" + folder.widePath(L"");
  std::string deepUtf8 = folder.path("");
  for (int level = 0; level < 4; ++level) {
    // Four levels of 80 letters and a backslash make 324 characters, beyond MAX_PATH (260) even
    // before the temporary folder and the file name are counted.
    const std::wstring part(80, static_cast<wchar_t>(L'a' + level));
    deep += part + L"\\";
    deepUtf8 += toUtf8(part) + "\\";
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  const std::string path = deepUtf8 + kSettingsName;
  ASSERT_GT(path.size(), std::size_t{MAX_PATH});
  Win32FileAccess files;
  files.replaceAll(path, "deep");
  EXPECT_EQ(files.readAll(path), "deep");
}

struct Obstacle {
  const char* what;
  // Puts the obstacle in place; returns what undoes it (run before the folder goes).
  std::function<std::function<void()>(const TemporaryFolder&)> setUp;
  const char* name;  // the file the save is aimed at
  // When true, the file is written with \"old\" before setUp runs, and must still hold that after
  // undo.
  bool existedBefore;
};

class Win32FileAccessReplaceRefused : public testing::TestWithParam<Obstacle> {};

TEST_P(Win32FileAccessReplaceRefused, IsACreateErrorAndChangesNothing) {
  const Obstacle& obstacle = GetParam();
  TemporaryFolder folder;
  const std::wstring wideName = toWide(obstacle.name);
  if (obstacle.existedBefore) {
    writeFile(folder.widePath(wideName), "old");
  }
  const std::function<void()> undo = obstacle.setUp(folder);
  // Listed after the obstacle is in place, so that a folder it created belongs to the expected
  // state.
  const std::vector<std::wstring> before = folder.names();

  try {
    Win32FileAccess().replaceAll(folder.path(obstacle.name), "new");
    ADD_FAILURE() << obstacle.what << ": no error";
  } catch (const core::EFCreateError& error) {
    EXPECT_NE(std::string(error.what()).find(folder.path(obstacle.name)), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(folder.names(), before) << obstacle.what;
  undo();
  if (obstacle.existedBefore) {
    EXPECT_EQ(readFile(folder.widePath(wideName)), "old") << obstacle.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, Win32FileAccessReplaceRefused,
    testing::Values(Obstacle{"read-only file",
                             [](const TemporaryFolder& folder) -> std::function<void()> {
                               // The undo function outlives this call, so it captures its own copy
                               // of the path. The attribute must be cleared again or the file
                               // could not be deleted with its folder.
                               const std::wstring path = folder.widePath(L"s.ini");
                               SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
                               return [path] {
                                 SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                               };
                             },
                             "s.ini", true},
                    Obstacle{"file in use",
                             [](const TemporaryFolder& folder) -> std::function<void()> {
                               // Shares reading only, so the file can be neither written nor
                               // deleted nor renamed over while the handle is open.
                               HANDLE user =
                                   CreateFileW(folder.widePath(L"s.ini").c_str(), GENERIC_READ,
                                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
                               return [user] { CloseHandle(user); };
                             },
                             "s.ini", true},
                    Obstacle{"a folder of that name",
                             [](const TemporaryFolder& folder) -> std::function<void()> {
                               CreateDirectoryW(folder.widePath(L"s.ini").c_str(), nullptr);
                               return [] {};
                             },
                             "s.ini", false},
                    Obstacle{"missing folder",
                             [](const TemporaryFolder&) -> std::function<void()> { return [] {}; },
                             "missing\\s.ini", false}),
    tests::NamedByWhat());

// `room` is the number of bytes the simulated disk accepts before it is full.
struct DiskFull {
  const char* what;
  std::size_t room;
  bool existedBefore;
};

class Win32FileAccessReplaceDiskFull : public testing::TestWithParam<DiskFull> {};

TEST_P(Win32FileAccessReplaceDiskFull, IsAWriteErrorAndKeepsTheOldFile) {
  const DiskFull& c = GetParam();
  TemporaryFolder folder;
  if (c.existedBefore) {
    writeFile(folder.widePath(L"s.ini"), "old content");
  }
  // That is 3,145,745 bytes, more than the largest room of 2,500,000, so each case runs out of
  // space.
  const std::string content(3 * 1024 * 1024 + 17, 'n');  // more than one write call
  Win32FileAccess files(diskWithRoomFor(c.room));
  EXPECT_THROW(files.replaceAll(folder.path("s.ini"), content), core::EWriteError) << c.what;
  if (c.existedBefore) {
    EXPECT_EQ(readFile(folder.widePath(L"s.ini")), "old content") << c.what;
    // The partly written new file must be gone as well, not just kept apart from the old one.
    EXPECT_EQ(folder.names(), std::vector<std::wstring>{L"s.ini"}) << c.what;
  } else {
    EXPECT_TRUE(folder.names().empty()) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32FileAccessReplaceDiskFull,
                         testing::Values(DiskFull{"full from the start", 0, true},
                                         DiskFull{"full in the first piece", 1000, true},
                                         DiskFull{"full in a later piece", 2'500'000, true},
                                         DiskFull{"first save, full part-way", 1000, false}),
                         tests::NamedByWhat());

TEST(Win32FileAccessReplace, ShortWriteWithoutErrorIsAWriteError) {
  TemporaryFolder folder;
  writeFile(folder.widePath(L"s.ini"), "old");
  Win32FileAccess files([](HANDLE file, const void* data, DWORD size, DWORD* written) {
    // Reports success although only half is written: 5 bytes if asked for all 11 of \"new
    // content\". The save can notice this only by comparing the written count with the requested
    // size.
    return WriteFile(file, data, size / 2, written, nullptr);
  });
  EXPECT_THROW(files.replaceAll(folder.path("s.ini"), "new content"), core::EWriteError);
  EXPECT_EQ(readFile(folder.widePath(L"s.ini")), "old");
}

}  // namespace
}  // namespace hayamiru::win32
