// What the program meets at start-up in place of a settings file it wrote itself: each either
// loads or gives the encoding error, quickly, without hanging, and stays exactly as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "support/unusual_files.h"
#include "win32_case_mapping.h"
#include "win32_file_access.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using core::TMemIniFile;
using testing_support::readFile;
using testing_support::TemporaryFolder;
using testing_support::writeFile;
using tests::largeFile;
using tests::randomBytes;
using tests::utf16WithByteOrderMark;
using namespace std::chrono_literals;

constexpr char kEncodingMessage[] =
    "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";

#if defined(__OPTIMIZE__)
// A settings file of a few hundred bytes grown a hundred thousand times over: 20 MB loads
// well within a second; 50 MB takes about a second on a busy two-core machine.
constexpr std::size_t kLargeFileBytes = 20'000'000;
constexpr auto kLoadBudget = 1s;
#else
// An unoptimised build runs the loading code several times slower, so there a smaller large
// file stands in, with more time.
constexpr std::size_t kLargeFileBytes = 10'000'000;
constexpr auto kLoadBudget = 5s;
#endif

struct Expected {
  bool encodingError;
  core::MainWindowSettings settings;  // when it loads
};

constexpr core::WindowPosition kCentred{477, 799};
const Expected kEncodingError{true, {}};
const Expected kNoSettings{false, {kCentred, std::string(core::kDefaultTeamName), {0, 0}}};
const Expected kLastLines{false, {{12, 34}, "最後の行", {1, 5}}};

struct UnusualFile {
  const char* name;
  std::function<void(const std::wstring& path)> make;
  Expected expected;
};

void PrintTo(const UnusualFile& c, std::ostream* out) {
  *out << c.name;
}

// What the path is, byte for byte: a file's content, or a folder's names with their contents.
std::string fingerprint(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return "none";
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return "file:" + readFile(path);
  }
  std::string print = "folder";
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") {
        print += "|" + toUtf8(name) + ":" + fingerprint(path + L"\\" + name);
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  return print;
}

struct Loaded {
  std::optional<core::MainWindowSettings> settings;
  std::string encodingError;
};

class UnusualSettingsFile : public ::testing::TestWithParam<UnusualFile> {
 protected:
  TemporaryFolder folder_;
  const std::wstring widePath_ = folder_.widePath(L"Hayamiru.exe_ユーザー設定.ini");
};

TEST_P(UnusualSettingsFile, LoadsOrIsAnEncodingErrorInTimeAndStaysAsItWas) {
  const UnusualFile& c = GetParam();
  c.make(widePath_);
  const std::string before = fingerprint(widePath_);

  // The main window's load at start-up. A hang must end the test program rather than the
  // test run, so it runs where it can be waited for with a limit.
  const std::string path = toUtf8(widePath_);
  const auto started = std::chrono::steady_clock::now();
  auto load = std::async(std::launch::async, [&]() -> Loaded {
    Win32FileAccess files;
    Win32CaseMapping caseMapping;
    try {
      const TMemIniFile ini(path, files, caseMapping);
      return {core::readMainWindowSettings(ini, kCentred), ""};
    } catch (const core::EEncodingError& error) {
      return {std::nullopt, error.message()};
    }
  });
  if (load.wait_for(20s) != std::future_status::ready) {
    std::fprintf(stderr, "%s: loading the settings file hangs\n", c.name);
    std::abort();
  }
  const auto [loaded, message] = load.get();
  const auto took = std::chrono::steady_clock::now() - started;
  std::cout << "[ observed ] " << c.name << ": "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";

  EXPECT_LT(took, kLoadBudget);
  ASSERT_EQ(!loaded.has_value(), c.expected.encodingError) << message;
  if (!loaded) {
    EXPECT_EQ(message, kEncodingMessage);
  } else {
    EXPECT_EQ(loaded->position, c.expected.settings.position);
    EXPECT_EQ(loaded->teamName, c.expected.settings.teamName);
    EXPECT_EQ(loaded->hotKey, c.expected.settings.hotKey);
  }
  EXPECT_TRUE(fingerprint(widePath_) == before) << "the settings file changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusualSettingsFile,
    ::testing::Values(
        UnusualFile{"FolderWithAFileInIt",
                    [](const std::wstring& path) {
                      ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
                      writeFile(path + L"\\inside.ini", "[System]\r\nNAME=inside\r\n");
                    },
                    kNoSettings},
        UnusualFile{"Utf16WithByteOrderMark",
                    [](const std::wstring& path) {
                      writeFile(path, utf16WithByteOrderMark(u"[System]\r\nNAME=計測班\r\n"));
                    },
                    kEncodingError},
        UnusualFile{"ShiftJisWithJapanese",
                    [](const std::wstring& path) {
                      // NAME=名無しさんチーム in Shift-JIS
                      writeFile(path,
                                "[System]\r\nNAME=\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1\x83\x60"
                                "\x81\x5B\x83\x80\r\n");
                    },
                    kEncodingError},
        UnusualFile{"RandomBytes",
                    [](const std::wstring& path) { writeFile(path, randomBytes(256 * 1024)); },
                    kEncodingError},
        UnusualFile{"MalformedBytesAfterANul",
                    [](const std::wstring& path) {
                      writeFile(path, std::string("[System]\r\nNAME=ok\r\n\0\xC3(", 22));
                    },
                    kEncodingError},
        UnusualFile{"LargeWithItsBulkInAnotherSection",
                    [](const std::wstring& path) {
                      writeFile(path, largeFile("Archive", kLargeFileBytes));
                    },
                    kLastLines},
        UnusualFile{
            "LargeWithItsBulkInSystem",
            [](const std::wstring& path) { writeFile(path, largeFile("System", kLargeFileBytes)); },
            kLastLines}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hayamiru::win32
