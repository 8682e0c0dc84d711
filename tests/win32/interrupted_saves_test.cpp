// Saves of the settings file that other processes get in the way of: a copy of the program
// killed (TerminateProcess) in the middle of its saves, and two copies saving the same file at
// the same moment. The savers are the helper win32_settings_writer.exe, built beside this test.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "support/interrupted_saves.h"
#include "win32_disk.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using testing_support::readFile;
using testing_support::TemporaryFolder;
using namespace std::chrono_literals;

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

class KilledSaver : public ::testing::TestWithParam<tests::KillCase> {};

TEST_P(KilledSaver, LeavesTheOldOrTheNewDocumentAndAtMostOneTemporaryFile) {
  constexpr int kKills = 50;
  const bool fileBefore = GetParam().fileBefore;
  TemporaryFolder folder;
  tests::KilledSaveChecks<Win32Disk> checks(folder.folder(), fileBefore);
  const std::string& path = checks.path();
  const std::wstring widePath = toWide(path);
  ASSERT_NE(checks.variant(0).size(), checks.variant(1).size());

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
  Win32FileAccess().replaceAll(path, checks.variant(0));
  if (!fileBefore) {
    ASSERT_TRUE(DeleteFileW(widePath.c_str()));
  }

  std::mt19937 random(5489u);
  // Later saves take some milliseconds each: the delays spread the kills over several of them.
  std::uniform_int_distribution<long> delayUs(0, fileBefore ? 40'000 : 2 * firstSave.count());
  checks.start();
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
    ASSERT_NO_FATAL_FAILURE(checks.afterKill(kill));
  }
  checks.printObserved(kKills);
}

INSTANTIATE_TEST_SUITE_P(InterruptedSaves, KilledSaver, ::testing::ValuesIn(tests::kKillCases),
                         tests::killCaseName);

TEST(InterruptedSaves, TwoCopiesSavingAtOnceNeverCorruptTheFileAndOnlyMeetEachOthersLocks) {
  constexpr int kRounds = 100;
  TemporaryFolder folder;
  TemporaryFolder reports;
  const std::wstring widePath = toWide(folder.path(Win32Disk::kSettingsName));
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
    ASSERT_NO_FATAL_FAILURE(tests::expectWholeSavedFile(bytes, contentsSeen));
  }

  bool met = false;
  for (const auto& [helper, name] : {std::pair{&one, L"One"}, std::pair{&two, L"Two"}}) {
    const std::string report = readFile(reports.widePath(std::wstring(name) + L".txt"));
    ASSERT_EQ(helper->exitCode(), 0u) << report;
    met = met || tests::metTheOther(report);
    std::cout << "[ observed ] " << report << "\n";
  }
  EXPECT_TRUE(met) << "the two copies never got in each other's way";
  std::cout << "[ observed ] a reader sharing the file saw " << contentsSeen << " contents\n";

  tests::expectOneWholeFileLeft<Win32Disk>(folder.folder());
}

}  // namespace
}  // namespace hayamiru::win32
