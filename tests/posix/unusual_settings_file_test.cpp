// What the program meets at start-up in place of a settings file it wrote itself: each either
// loads or gives the encoding error, quickly, without hanging, and stays exactly as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/posix/case_mapping.h"
#include "hayamiru/posix/file_access.h"
#include "support/temp_folder.h"
#include "support/unusual_files.h"

namespace hayamiru::posix {
namespace {

using core::TMemIniFile;
using tests::largeFile;
using tests::randomBytes;
using tests::TempFolder;
using tests::utf16WithByteOrderMark;
using tests::writeFile;
using namespace std::chrono_literals;

constexpr char kEncodingMessage[] =
    "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
// Unoptimised and sanitised builds run the loading code many times slower (some 15 s for 50 MB
// with AddressSanitizer at -O0), so there a smaller large file stands in, with more time.
constexpr std::size_t kLargeFileBytes = 10'000'000;
constexpr auto kLoadBudget = 5s;
#else
// A settings file of a few hundred bytes grown a hundred thousand times over: 20 MB loads
// well within a second; 50 MB takes about a second on a busy two-core machine.
constexpr std::size_t kLargeFileBytes = 20'000'000;
constexpr auto kLoadBudget = 1s;
#endif

std::string contentOf(const std::string& path) {
  std::string bytes(std::filesystem::file_size(path), '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return "(unreadable)";
  }
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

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
  std::function<void(const std::string& path)> make;
  Expected expected;
};

void PrintTo(const UnusualFile& c, std::ostream* out) {
  *out << c.name;
}

// What the path is, byte for byte: the kind of thing, its content, a link's target, and a
// folder's names with their contents.
std::string fingerprint(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::file_status status = fs::symlink_status(path);
  switch (status.type()) {
    case fs::file_type::regular:
      return "file:" + contentOf(path);
    case fs::file_type::symlink:
      return "link:" + fs::read_symlink(path).string();
    case fs::file_type::fifo:
      return "fifo";
    case fs::file_type::directory: {
      std::string print = "folder";
      for (const auto& entry : fs::directory_iterator(path)) {
        print += "|" + entry.path().filename().string() + ":" + fingerprint(entry.path());
      }
      return print;
    }
    default:
      return "other";
  }
}

struct Loaded {
  std::optional<core::MainWindowSettings> settings;
  std::string encodingError;
};

class UnusualSettingsFile : public ::testing::TestWithParam<UnusualFile> {
 protected:
  TempFolder folder_;
  const std::string path_ = folder_.path("Hayamiru_ユーザー設定.ini");
};

TEST_P(UnusualSettingsFile, LoadsOrIsAnEncodingErrorInTimeAndStaysAsItWas) {
  const UnusualFile& c = GetParam();
  c.make(path_);
  const std::string before = fingerprint(path_);

  // The main window's load at start-up. A hang must end the test program rather than the
  // test run, so it runs where it can be waited for with a limit.
  const auto started = std::chrono::steady_clock::now();
  auto load = std::async(std::launch::async, [&]() -> Loaded {
    PosixFileAccess files;
    PosixCaseMapping caseMapping;
    try {
      const TMemIniFile ini(path_, files, caseMapping);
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
  EXPECT_TRUE(fingerprint(path_) == before) << "the settings file changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusualSettingsFile,
    ::testing::Values(
        UnusualFile{"FolderWithAFileInIt",
                    [](const std::string& path) {
                      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
                      writeFile(path + "/inside.ini", "[System]\r\nNAME=inside\r\n");
                    },
                    kNoSettings},
        UnusualFile{"Utf16WithByteOrderMark",
                    [](const std::string& path) {
                      writeFile(path, utf16WithByteOrderMark(u"[System]\r\nNAME=計測班\r\n"));
                    },
                    kEncodingError},
        UnusualFile{"ShiftJisWithJapanese",
                    [](const std::string& path) {
                      // NAME=名無しさんチーム in Shift-JIS
                      writeFile(path,
                                "[System]\r\nNAME=\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1\x83\x60"
                                "\x81\x5B\x83\x80\r\n");
                    },
                    kEncodingError},
        UnusualFile{"RandomBytes",
                    [](const std::string& path) { writeFile(path, randomBytes(256 * 1024)); },
                    kEncodingError},
        UnusualFile{"MalformedBytesAfterANul",
                    [](const std::string& path) {
                      writeFile(path, std::string("[System]\r\nNAME=ok\r\n\0\xC3(", 22));
                    },
                    kEncodingError},
        UnusualFile{
            "LargeWithItsBulkInAnotherSection",
            [](const std::string& path) { writeFile(path, largeFile("Archive", kLargeFileBytes)); },
            kLastLines},
        UnusualFile{
            "LargeWithItsBulkInSystem",
            [](const std::string& path) { writeFile(path, largeFile("System", kLargeFileBytes)); },
            kLastLines},
        UnusualFile{"FifoWithNoWriter",
                    [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
                    kNoSettings},
        UnusualFile{
            "LinkToAnEndlessDevice",
            [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
            kNoSettings}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hayamiru::posix
