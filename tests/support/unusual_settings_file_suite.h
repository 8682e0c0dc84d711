#pragma once

// What the program meets at start-up in place of a settings file it wrote itself: each either
// loads or gives the encoding error, quickly, without hanging, and stays exactly as it was.
// One suite for every platform's file access: a platform's test file gives its parts in a
// `Disk` type (posix/posix_disk.h, win32/win32_disk.h: the file access and case mapping, a
// temporary folder, the settings file's name, a path's separator, making a folder, writing a
// file, a path's fingerprint) and instantiates the suite with the cases every platform has
// (unusualFilesOfEveryPlatform) and its own:
//
//   using UnusualSettingsFile = tests::UnusualSettingsFileSuite<PosixDisk>;
//   TEST_P(UnusualSettingsFile, LoadsOrIsAnEncodingErrorInTimeAndStaysAsItWas) { check(); }

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "support/unusual_files.h"

namespace hayamiru::tests {

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
// Unoptimised and sanitised builds run the loading code many times slower (some 15 s for 50 MB
// with AddressSanitizer at -O0), so there a smaller large file stands in, with more time.
inline constexpr std::size_t kUnusualLargeFileBytes = 10'000'000;
inline constexpr std::chrono::milliseconds kUnusualLoadBudget{5000};
#else
// A settings file of a few hundred bytes grown a hundred thousand times over: 20 MB loads
// well within a second; 50 MB takes about a second on a busy two-core machine.
inline constexpr std::size_t kUnusualLargeFileBytes = 20'000'000;
inline constexpr std::chrono::milliseconds kUnusualLoadBudget{1000};
#endif

struct UnusualFileOutcome {
  bool encodingError;
  core::MainWindowSettings settings;  // when it loads
};

inline constexpr core::WindowPosition kUnusualCentred{477, 799};
inline const UnusualFileOutcome kUnusualEncodingError{true, {}};
inline const UnusualFileOutcome kUnusualNoSettings{
    false, {kUnusualCentred, std::string(core::kDefaultTeamName), {0, 0}}};
inline const UnusualFileOutcome kUnusualLastLines{false, {{12, 34}, "最後の行", {1, 5}}};

struct UnusualFile {
  const char* name;
  std::function<void(const std::string& path)> make;
  UnusualFileOutcome expected;
};

inline void PrintTo(const UnusualFile& c, std::ostream* out) {
  *out << c.name;
}

template <class Disk>
std::vector<UnusualFile> unusualFilesOfEveryPlatform() {
  const auto write = [](std::string bytes) {
    return [bytes = std::move(bytes)](const std::string& path) { Disk::writeFile(path, bytes); };
  };
  return {
      {"FolderWithAFileInIt",
       [](const std::string& path) {
         Disk::makeFolder(path);
         Disk::writeFile(path + Disk::kSeparator + "inside.ini", "[System]\r\nNAME=inside\r\n");
       },
       kUnusualNoSettings},
      {"Utf16WithByteOrderMark", write(utf16WithByteOrderMark(u"[System]\r\nNAME=計測班\r\n")),
       kUnusualEncodingError},
      // NAME=名無しさんチーム in Shift-JIS
      {"ShiftJisWithJapanese",
       write(
           "[System]\r\nNAME=\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1\x83\x60\x81\x5B\x83\x80\r\n"),
       kUnusualEncodingError},
      {"RandomBytes", write(randomBytes(256 * 1024)), kUnusualEncodingError},
      {"MalformedBytesAfterANul", write(std::string("[System]\r\nNAME=ok\r\n\0\xC3(", 22)),
       kUnusualEncodingError},
      {"LargeWithItsBulkInAnotherSection",
       [](const std::string& path) {
         Disk::writeFile(path, largeFile("Archive", kUnusualLargeFileBytes));
       },
       kUnusualLastLines},
      {"LargeWithItsBulkInSystem",
       [](const std::string& path) {
         Disk::writeFile(path, largeFile("System", kUnusualLargeFileBytes));
       },
       kUnusualLastLines},
  };
}

template <class Disk>
class UnusualSettingsFileSuite : public ::testing::TestWithParam<UnusualFile> {
 protected:
  void check() {
    constexpr char kEncodingMessage[] =
        "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";
    const UnusualFile& c = GetParam();
    c.make(path_);
    const std::string before = Disk::fingerprint(path_);

    // The main window's load at start-up. A hang must end the test program rather than the
    // test run, so it runs where it can be waited for with a limit.
    const auto started = std::chrono::steady_clock::now();
    auto load = std::async(std::launch::async, [&]() -> Loaded {
      typename Disk::FileAccess files;
      typename Disk::CaseMapping caseMapping;
      try {
        const core::TMemIniFile ini(path_, files, caseMapping);
        return {core::readMainWindowSettings(ini, kUnusualCentred), ""};
      } catch (const core::EEncodingError& error) {
        return {std::nullopt, error.message()};
      }
    });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      std::fprintf(stderr, "%s: loading the settings file hangs\n", c.name);
      std::abort();
    }
    const auto [loaded, message] = load.get();
    const auto took = std::chrono::steady_clock::now() - started;
    std::cout << "[ observed ] " << c.name << ": "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";

    EXPECT_LT(took, kUnusualLoadBudget);
    ASSERT_EQ(!loaded.has_value(), c.expected.encodingError) << message;
    if (!loaded) {
      EXPECT_EQ(message, kEncodingMessage);
    } else {
      EXPECT_EQ(loaded->position, c.expected.settings.position);
      EXPECT_EQ(loaded->teamName, c.expected.settings.teamName);
      EXPECT_EQ(loaded->hotKey, c.expected.settings.hotKey);
    }
    EXPECT_TRUE(Disk::fingerprint(path_) == before) << "the settings file changed";
  }

 private:
  struct Loaded {
    std::optional<core::MainWindowSettings> settings;
    std::string encodingError;
  };

  typename Disk::Folder folder_;
  const std::string path_ = Disk::inFolder(folder_, Disk::kSettingsName);
};

// The name GoogleTest gives each case.
inline std::string unusualFileName(const ::testing::TestParamInfo<UnusualFile>& info) {
  return info.param.name;
}

}  // namespace hayamiru::tests
