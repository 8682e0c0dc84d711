// Saves of the settings file that other processes get in the way of: a copy of the program
// killed in the middle of its saves, and two copies saving the same file at the same moment.
// Both run the real file access and documents in separate processes (forked copies of this
// program); what must hold is support/interrupted_saves.h, the same as on Windows.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "hayamiru/core/mem_ini_file.h"
#include "posix/child_process.h"
#include "posix/posix_disk.h"
#include "support/interrupted_saves.h"
#include "support/settings_documents.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using core::TMemIniFile;
using tests::ChildProcess;
using tests::TempFolder;
using namespace std::chrono_literals;

class KilledSaver : public ::testing::TestWithParam<tests::KillCase> {};

TEST_P(KilledSaver, LeavesTheOldOrTheNewDocumentAndAtMostOneTemporaryFile) {
  constexpr int kKills = 50;
  const bool fileBefore = GetParam().fileBefore;
  TempFolder folder;
  tests::KilledSaveChecks<PosixDisk> checks(folder.folder(), fileBefore);
  const std::string& path = checks.path();
  ASSERT_NE(checks.variant(0).size(), checks.variant(1).size());
  if (fileBefore) {
    PosixFileAccess().replaceAll(path, checks.variant(0));
  }
  const auto startSaver = [&](int kill) {
    return std::make_unique<ChildProcess>(
        [&, kill](const std::function<void()>& underWay) -> std::string {
          PosixFileAccess files;
          PosixCaseMapping caseMapping;
          for (int save = 0;; ++save) {
            TMemIniFile ini(path, files, caseMapping);
            tests::settings_documents::writeVariant(ini, (save + kill) % 2);
            ini.UpdateFile();
            if (save == 0) {
              underWay();
            }
          }
        });
  };

  // How long a saver takes to its first save here, so that the kills around it land before,
  // in and after it on any build.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(startSaver(0)->waitUntilUnderWay(10s)) << "the saver never saved";
  const auto firstSave = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  PosixFileAccess().replaceAll(path, checks.variant(0));
  if (!fileBefore) {
    ASSERT_EQ(std::remove(path.c_str()), 0);
  }

  std::mt19937 random(5489u);
  // A later save takes from a few to some 30 milliseconds (sanitizers): the delays spread the
  // kills over several of them.
  std::uniform_int_distribution<long> delayUs(0, fileBefore ? 60'000 : 2 * firstSave.count());
  checks.start();
  for (int kill = 1; kill <= kKills; ++kill) {
    const auto saver = startSaver(kill);
    if (fileBefore) {
      ASSERT_TRUE(saver->waitUntilUnderWay(10s)) << "kill " << kill << ": the saver never saved";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_TRUE(saver->kill()) << "kill " << kill
                               << ": the saver had stopped by itself: " << saver->outcome()->report;
    ASSERT_NO_FATAL_FAILURE(checks.afterKill(kill));
  }
  checks.printObserved(kKills);
}

INSTANTIATE_TEST_SUITE_P(InterruptedSaves, KilledSaver, ::testing::ValuesIn(tests::kKillCases),
                         tests::killCaseName);

TEST(InterruptedSaves, TwoCopiesSavingAtOnceNeverCorruptTheFileAndOnlyMeetEachOthersLocks) {
  constexpr int kRounds = 100;
  TempFolder folder;
  const std::string path = folder.path(PosixDisk::kSettingsName);
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);

  const auto writer = [&](const std::string& name) {
    return [&, name](const std::function<void()>&) -> std::string {
      char go = 0;
      if (::read(gate[0], &go, 1) != 1) {
        return "no start signal";
      }
      const tests::settings_documents::CompetitionReport report =
          tests::settings_documents::competeForTheFile<PosixFileAccess, PosixCaseMapping>(
              path, name, kRounds);
      if (report.ok) {
        throw ChildProcess::ExitWith{0, report.text};
      }
      return report.text;
    };
  };
  ChildProcess one(writer("One"));
  ChildProcess two(writer("Two"));
  ASSERT_EQ(::write(gate[1], "gg", 2), 2);

  // Meanwhile a reader that takes no lock sees every content the file passes through.
  int contentsSeen = 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!(one.waitForEnd(0ms) && two.waitForEnd(0ms))) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writers did not finish";
    std::ifstream in(path, std::ios::binary);
    if (in) {
      ASSERT_NO_FATAL_FAILURE(tests::expectWholeSavedFile(
          {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, contentsSeen));
    }
  }
  ::close(gate[0]);
  ::close(gate[1]);

  bool met = false;
  for (ChildProcess* child : {&one, &two}) {
    const auto outcome = child->waitForEnd(0ms);
    ASSERT_TRUE(outcome->exited);
    ASSERT_EQ(outcome->exitCode, 0) << outcome->report;
    met = met || tests::metTheOther(outcome->report);
    std::cout << "[ observed ] " << outcome->report << "\n";
  }
  EXPECT_TRUE(met) << "the two copies never got in each other's way";
  std::cout << "[ observed ] an unlocked reader saw " << contentsSeen << " contents\n";
  tests::expectOneWholeFileLeft<PosixDisk>(folder.folder());
}

}  // namespace
}  // namespace hayamiru::posix
