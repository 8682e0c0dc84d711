// Saves of the settings file that other processes get in the way of: a copy of the program
// killed (TerminateProcess) in the middle of its saves, and two copies saving the same file at
// the same moment. The savers are the helper win32_settings_writer.exe, built beside this test.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hayamiru/core/errors.h"
#include "support/settings_documents.h"
#include "win32_case_mapping.h"
#include "win32_file_access.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using core::TMemIniFile;
using testing_support::readFile;
using testing_support::TemporaryFolder;
using namespace tests::settings_documents;
using namespace std::chrono_literals;

const std::wstring kSettingsWideName = L"Hayamiru.exe_ユーザー設定.ini";

std::wstring helperPath() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.rfind(L'\\') + 1) + L"win32_settings_writer.exe";
}

// A named event of our own for the helper to open.
class NamedEvent {
 public:
  NamedEvent() {
    static unsigned counter = 0;
    name_ = L"Local\\HayamiruSettingsWriter-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
    handle_ = CreateEventW(nullptr, TRUE, FALSE, name_.c_str());
  }
  ~NamedEvent() { CloseHandle(handle_); }
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  const std::wstring& name() const { return name_; }
  HANDLE handle() const { return handle_; }

 private:
  std::wstring name_;
  HANDLE handle_ = nullptr;
};

// One run of the helper; the destructor ends it if it still runs.
class Helper {
 public:
  explicit Helper(const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + helperPath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
      const DWORD error = GetLastError();
      ADD_FAILURE() << "cannot start the helper (error " << error << ")";
    }
  }
  ~Helper() {
    kill();
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  HANDLE process() const { return info_.hProcess; }

  // Ends the helper at once, as a crash or a power cut would. False if it had already ended.
  bool kill() {
    if (info_.hProcess == nullptr || WaitForSingleObject(info_.hProcess, 0) != WAIT_TIMEOUT) {
      return false;
    }
    TerminateProcess(info_.hProcess, 0xDEAD);
    WaitForSingleObject(info_.hProcess, 10000);
    return true;
  }

  std::optional<DWORD> exitCode() const {
    DWORD code = 0;
    if (WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(info_.hProcess, &code)) {
      return std::nullopt;
    }
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
};

std::string loadedLayout(const std::string& path) {
  Win32FileAccess files;
  Win32CaseMapping caseMapping;
  const TMemIniFile ini(path, files, caseMapping);
  return core::layoutIniBytes(ini.document());
}

bool isTemporaryBeside(const std::wstring& name) {
  return name.starts_with(kSettingsWideName + L".") && name.ends_with(L".tmp");
}

struct KillCase {
  const char* name;
  // With a file, each saver is killed somewhere in its later saves; without, each starts on no
  // file and is killed around its first save, the one that creates the file.
  bool fileBefore;
};

void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.name;
}

class KilledSaver : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSaver, LeavesTheOldOrTheNewDocumentAndAtMostOneTemporaryFile) {
  constexpr int kKills = 50;
  const bool fileBefore = GetParam().fileBefore;
  TemporaryFolder folder;
  const std::wstring widePath = folder.widePath(kSettingsWideName);
  const std::string path = toUtf8(widePath);
  const std::string variants[] = {savedVariant(0, Win32CaseMapping()),
                                  savedVariant(1, Win32CaseMapping())};
  ASSERT_NE(variants[0].size(), variants[1].size());
  const auto temporaryFiles = [&] {
    std::set<std::wstring> names;
    for (const std::wstring& name : folder.names()) {
      if (name != kSettingsWideName) {
        EXPECT_TRUE(isTemporaryBeside(name)) << "unexpected file";
        names.insert(name);
      }
    }
    return names;
  };

  // How long a saver takes to its first save here, so that the kills around it land before,
  // in and after it.
  std::chrono::microseconds firstSave{};
  {
    const NamedEvent underWay;
    const auto started = std::chrono::steady_clock::now();
    Helper saver(L"alternate \"" + widePath + L"\" " + underWay.name());
    ASSERT_EQ(WaitForSingleObject(underWay.handle(), 15000), WAIT_OBJECT_0);
    firstSave = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
  }
  Win32FileAccess().replaceAll(path, variants[0]);
  if (!fileBefore) {
    ASSERT_TRUE(DeleteFileW(widePath.c_str()));
  }

  std::mt19937 random(5489u);
  // Later saves take some milliseconds each: the delays spread the kills over several of them.
  std::uniform_int_distribution<long> delayUs(0, fileBefore ? 40'000 : 2 * firstSave.count());
  int killsLeavingATemporaryFile = 0;
  int killsLeavingAnEmptyFile = 0;
  std::set<std::wstring> leftovers = temporaryFiles();
  for (int kill = 1; kill <= kKills; ++kill) {
    const NamedEvent underWay;
    Helper saver(L"alternate \"" + widePath + L"\" " + underWay.name());
    ASSERT_NE(saver.process(), nullptr) << "kill " << kill;
    if (fileBefore) {
      const HANDLE waitFor[] = {underWay.handle(), saver.process()};
      ASSERT_EQ(WaitForMultipleObjects(2, waitFor, FALSE, 15000), WAIT_OBJECT_0)
          << "kill " << kill << ": the saver never saved (exit code "
          << saver.exitCode().value_or(0) << ")";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_TRUE(saver.kill()) << "kill " << kill << ": the saver had stopped by itself, exit "
                              << saver.exitCode().value_or(0);

    const bool exists = GetFileAttributesW(widePath.c_str()) != INVALID_FILE_ATTRIBUTES;
    const std::string bytes = exists ? readFile(widePath) : std::string();
    if (fileBefore || !bytes.empty()) {
      ASSERT_TRUE(bytes == variants[0] || bytes == variants[1])
          << "kill " << kill << ": the file holds neither document (" << bytes.size() << " bytes)";
    } else if (exists) {
      // The first save holds the file's place with an empty file; it reads as no settings,
      // as no file does.
      ++killsLeavingAnEmptyFile;
    }
    EXPECT_EQ(loadedLayout(path), bytes.empty() ? "\xEF\xBB\xBF" : bytes) << "kill " << kill;

    const std::set<std::wstring> now = temporaryFiles();
    for (const std::wstring& name : leftovers) {
      EXPECT_EQ(now.count(name), 1u) << "kill " << kill << ": a leftover went away";
    }
    EXPECT_LE(now.size(), leftovers.size() + 1)
        << "kill " << kill << ": one killed save left more than one file";
    if (now.size() > leftovers.size()) {
      ++killsLeavingATemporaryFile;
    }
    leftovers = now;
    if (!fileBefore) {
      DeleteFileW(widePath.c_str());
    }
  }
  std::cout << "[ observed ] " << killsLeavingATemporaryFile << " of " << kKills
            << " kills left a temporary file beside the settings file, none removed later; "
            << killsLeavingAnEmptyFile << " left an empty settings file\n";
}

INSTANTIATE_TEST_SUITE_P(InterruptedSaves, KilledSaver,
                         ::testing::Values(KillCase{"InLaterSaves", true},
                                           KillCase{"AroundTheFirstSave", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(InterruptedSaves, TwoCopiesSavingAtOnceNeverCorruptTheFileAndOnlyMeetEachOthersLocks) {
  constexpr int kRounds = 100;
  TemporaryFolder folder;
  TemporaryFolder reports;
  const std::wstring widePath = folder.widePath(kSettingsWideName);
  const std::string path = toUtf8(widePath);
  const NamedEvent go;
  const auto arguments = [&](const std::wstring& name) {
    return L"compete \"" + widePath + L"\" " + name + L" " + std::to_wstring(kRounds) + L" " +
           go.name() + L" \"" + reports.widePath(name + L".txt") + L"\"";
  };
  Helper one(arguments(L"One"));
  Helper two(arguments(L"Two"));
  SetEvent(go.handle());

  // Meanwhile a reader that shares the file with everyone sees the contents it passes through.
  int contentsSeen = 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  const HANDLE writers[] = {one.process(), two.process()};
  while (WaitForMultipleObjects(2, writers, TRUE, 0) == WAIT_TIMEOUT) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writers did not finish";
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      continue;
    }
    std::string bytes;
    char buffer[64 * 1024];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
      bytes.append(buffer, read);
    }
    CloseHandle(file);
    if (bytes.empty()) {
      // The first save holds the file's place with an empty file, which reads as no settings,
      // as no file does.
      continue;
    }
    ++contentsSeen;
    ASSERT_EQ(core::layoutIniBytes(core::parseIniBytes(bytes)), bytes) << "not a whole saved file";
  }

  bool met = false;
  for (const auto& [helper, name] : {std::pair{&one, L"One"}, std::pair{&two, L"Two"}}) {
    const std::string report = readFile(reports.widePath(std::wstring(name) + L".txt"));
    ASSERT_EQ(helper->exitCode(), 0u) << report;
    met = met || report.find(" 0 saves and 0 loads refused") == std::string::npos;
    std::cout << "[ observed ] " << report << "\n";
  }
  EXPECT_TRUE(met) << "the two copies never got in each other's way";
  std::cout << "[ observed ] a reader sharing the file saw " << contentsSeen << " contents\n";

  Win32FileAccess files;
  Win32CaseMapping caseMapping;
  const TMemIniFile last(path, files, caseMapping);
  EXPECT_EQ(inconsistency(last), "");
  EXPECT_FALSE(last.ReadString("System", "CountOne", "").empty() &&
               last.ReadString("System", "CountTwo", "").empty());
  EXPECT_EQ(folder.names(), std::vector<std::wstring>{kSettingsWideName})
      << "a save left a file behind";
}

}  // namespace
}  // namespace hayamiru::win32
