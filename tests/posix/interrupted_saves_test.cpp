// Saves of the settings file that other processes get in the way of: a copy of the program
// killed in the middle of its saves, and two copies saving the same file at the same moment.
// Both run the real file access and documents in separate processes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/ini_document.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/posix/case_mapping.h"
#include "hayamiru/posix/file_access.h"
#include "posix/child_process.h"
#include "support/settings_documents.h"
#include "support/temp_folder.h"

namespace hayamiru::posix {
namespace {

using core::TMemIniFile;
using tests::ChildProcess;
using tests::readFile;
using tests::TempFolder;
using namespace tests::settings_documents;
using namespace std::chrono_literals;

constexpr char kName[] = "Hayamiru_ユーザー設定.ini";

std::set<std::string> namesBeside(const TempFolder& folder) {
  std::set<std::string> names = folder.names();
  names.erase(kName);
  return names;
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
  TempFolder folder;
  const std::string path = folder.path(kName);
  const std::string variants[] = {savedVariant(0, PosixCaseMapping()),
                                  savedVariant(1, PosixCaseMapping())};
  ASSERT_NE(variants[0].size(), variants[1].size());
  if (fileBefore) {
    PosixFileAccess().replaceAll(path, variants[0]);
  }
  const auto startSaver = [&](int kill) {
    return std::make_unique<ChildProcess>(
        [&, kill](const std::function<void()>& underWay) -> std::string {
          PosixFileAccess files;
          PosixCaseMapping caseMapping;
          for (int save = 0;; ++save) {
            TMemIniFile ini(path, files, caseMapping);
            writeVariant(ini, (save + kill) % 2);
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
  PosixFileAccess().replaceAll(path, variants[0]);
  if (!fileBefore) {
    ASSERT_EQ(std::remove(path.c_str()), 0);
  }

  std::mt19937 random(5489u);
  // A later save takes from a few to some 30 milliseconds (sanitizers): the delays spread the
  // kills over several of them.
  std::uniform_int_distribution<long> delayUs(0, fileBefore ? 60'000 : 2 * firstSave.count());
  int killsLeavingATemporaryFile = 0;
  int killsLeavingAnEmptyFile = 0;
  std::set<std::string> leftovers = namesBeside(folder);
  for (int kill = 1; kill <= kKills; ++kill) {
    const auto saver = startSaver(kill);
    if (fileBefore) {
      ASSERT_TRUE(saver->waitUntilUnderWay(10s)) << "kill " << kill << ": the saver never saved";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_TRUE(saver->kill()) << "kill " << kill
                               << ": the saver had stopped by itself: " << saver->outcome()->report;

    const std::optional<std::string> bytes = readFile(path);
    if (fileBefore || (bytes && !bytes->empty())) {
      ASSERT_TRUE(bytes == variants[0] || bytes == variants[1])
          << "kill " << kill << ": the file holds neither document ("
          << bytes.value_or("(none)").size() << " bytes)";
    } else if (bytes) {
      // The first save holds the file's place with an empty file; it reads as no settings,
      // as no file does.
      ++killsLeavingAnEmptyFile;
    }
    PosixFileAccess files;
    PosixCaseMapping caseMapping;
    const TMemIniFile loaded(path, files, caseMapping);
    EXPECT_EQ(core::layoutIniBytes(loaded.document()),
              bytes && !bytes->empty() ? *bytes : "\xEF\xBB\xBF")
        << "kill " << kill;

    const std::set<std::string> now = namesBeside(folder);
    for (const std::string& name : now) {
      EXPECT_EQ(name.rfind(std::string(".") + kName + ".", 0), 0u)
          << "kill " << kill << ": unexpected file " << name;
    }
    for (const std::string& name : leftovers) {
      EXPECT_EQ(now.count(name), 1u) << "kill " << kill << ": " << name << " went away";
    }
    EXPECT_LE(now.size(), leftovers.size() + 1)
        << "kill " << kill << ": one killed save left more than one file";
    if (now.size() > leftovers.size()) {
      ++killsLeavingATemporaryFile;
    }
    leftovers = now;
    if (!fileBefore) {
      std::remove(path.c_str());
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
  TempFolder folder;
  const std::string path = folder.path(kName);
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);

  const auto writer = [&](const std::string& name) {
    return [&, name](const std::function<void()>&) -> std::string {
      char go = 0;
      if (::read(gate[0], &go, 1) != 1) {
        return "no start signal";
      }
      PosixFileAccess files;
      PosixCaseMapping caseMapping;
      int saved = 0, loadRefused = 0, saveRefused = 0;
      for (int round = 0; round < kRounds; ++round) {
        try {
          TMemIniFile ini(path, files, caseMapping);
          if (const std::string wrong = inconsistency(ini); !wrong.empty()) {
            return name + ", round " + std::to_string(round) + ": loaded " + wrong;
          }
          try {
            ini.WriteString("System", "Count" + name, std::to_string(round));
            ini.WriteString("Payloads", name, payloadFor(name, std::to_string(round)));
            ini.UpdateFile();
            ++saved;
          } catch (const core::EFCreateError&) {
            ++saveRefused;
          }
        } catch (const core::EFOpenError&) {
          ++loadRefused;
        } catch (const core::Exception& error) {
          return name + ", round " + std::to_string(round) + ": " + typeid(error).name() + ": " +
                 error.message();
        }
      }
      throw ChildProcess::ExitWith{0, name + ": " + std::to_string(saved) + " saved, " +
                                          std::to_string(saveRefused) + " saves and " +
                                          std::to_string(loadRefused) + " loads refused"};
    };
  };
  ChildProcess one(writer("One"));
  ChildProcess two(writer("Two"));
  ASSERT_EQ(::write(gate[1], "gg", 2), 2);

  // Meanwhile a reader that takes no lock sees every content the file passes through.
  PosixCaseMapping caseMapping;
  int contentsSeen = 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  auto watch = [&] {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      return;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
      // The first save holds the file's place with an empty file, which reads as no settings,
      // as no file does.
      return;
    }
    ++contentsSeen;
    const core::IniDocument document = core::parseIniBytes(bytes);
    ASSERT_EQ(core::layoutIniBytes(document), bytes) << "not a whole saved file";
  };
  while (!(one.waitForEnd(0ms) && two.waitForEnd(0ms))) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writers did not finish";
    ASSERT_NO_FATAL_FAILURE(watch());
  }
  ::close(gate[0]);
  ::close(gate[1]);

  bool met = false;
  for (ChildProcess* child : {&one, &two}) {
    const auto outcome = child->waitForEnd(0ms);
    ASSERT_TRUE(outcome->exited);
    ASSERT_EQ(outcome->exitCode, 0) << outcome->report;
    met = met || outcome->report.find(" 0 saves and 0 loads refused") == std::string::npos;
    std::cout << "[ observed ] " << outcome->report << "\n";
  }
  EXPECT_TRUE(met) << "the two copies never got in each other's way";
  std::cout << "[ observed ] an unlocked reader saw " << contentsSeen << " contents\n";

  PosixFileAccess files;
  const TMemIniFile last(path, files, caseMapping);
  EXPECT_EQ(inconsistency(last), "");
  EXPECT_FALSE(last.ReadString("System", "CountOne", "").empty() &&
               last.ReadString("System", "CountTwo", "").empty());
  EXPECT_EQ(folder.names(), std::set<std::string>{kName}) << "a save left a file behind";
}

}  // namespace
}  // namespace hayamiru::posix
