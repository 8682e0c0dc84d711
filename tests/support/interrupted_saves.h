#pragma once

// The parts of the interrupted-save and competing-writer tests that are the same on every
// platform (posix/interrupted_saves_test.cpp, win32/interrupted_saves_test.cpp,
// win32/settings_writer.cpp): the cases, what must hold after each kill of a saver, a
// what the competition must leave (a competing writer's rounds are in settings_documents.h,
// which the Windows helper program shares). The platforms differ in how
// they start, watch and kill the other processes, and in their `Disk` type
// (posix/posix_disk.h, win32/win32_disk.h).

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/ini_document.h"
#include "hayamiru/core/mem_ini_file.h"
#include "support/settings_documents.h"

namespace hayamiru::tests {

struct KillCase {
  const char* name;
  // With a file, each saver is killed somewhere in its later saves; without, each starts on no
  // file and is killed around its first save, the one that creates the file.
  bool fileBefore;
};

inline void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.name;
}

inline const KillCase kKillCases[] = {{"InLaterSaves", true}, {"AroundTheFirstSave", false}};

inline std::string killCaseName(const ::testing::TestParamInfo<KillCase>& info) {
  return info.param.name;
}

// What must hold after each kill of a saver that alternates between the two documents of
// settings_documents.h: the file holds one of them whole (or, around the first save, is
// missing or empty, which loads as no settings), and each kill leaves at most one temporary
// file of the save beside it, which later saves leave alone.
template <class Disk>
class KilledSaveChecks {
 public:
  KilledSaveChecks(std::string folder, bool fileBefore)
      : folder_(std::move(folder)),
        path_(folder_ + Disk::kSeparator + Disk::kSettingsName),
        fileBefore_(fileBefore) {}

  const std::string& path() const { return path_; }
  const std::string& variant(int which) const { return variants_[which]; }

  // Call once the file is as the case starts: the leftovers of earlier saves are known.
  void start() { leftovers_ = temporaryFiles(); }

  void afterKill(int kill) {
    const std::optional<std::string> bytes = Disk::readFile(path_);
    if (fileBefore_ || (bytes && !bytes->empty())) {
      ASSERT_TRUE(bytes == variants_[0] || bytes == variants_[1])
          << "kill " << kill << ": the file holds neither document ("
          << bytes.value_or("(none)").size() << " bytes)";
    } else if (bytes) {
      // The first save holds the file's place with an empty file; it reads as no settings,
      // as no file does.
      ++killsLeavingAnEmptyFile_;
    }
    typename Disk::FileAccess files;
    typename Disk::CaseMapping caseMapping;
    const core::TMemIniFile loaded(path_, files, caseMapping);
    EXPECT_EQ(core::layoutIniBytes(loaded.document()),
              bytes && !bytes->empty() ? *bytes : "\xEF\xBB\xBF")
        << "kill " << kill;

    const std::set<std::string> now = temporaryFiles();
    for (const std::string& name : leftovers_) {
      EXPECT_EQ(now.count(name), 1u) << "kill " << kill << ": " << name << " went away";
    }
    EXPECT_LE(now.size(), leftovers_.size() + 1)
        << "kill " << kill << ": one killed save left more than one file";
    if (now.size() > leftovers_.size()) {
      ++killsLeavingATemporaryFile_;
    }
    leftovers_ = now;
    if (!fileBefore_) {
      Disk::removeFile(path_);
    }
  }

  void printObserved(int kills) const {
    std::cout << "[ observed ] " << killsLeavingATemporaryFile_ << " of " << kills
              << " kills left a temporary file beside the settings file, none removed later; "
              << killsLeavingAnEmptyFile_ << " left an empty settings file\n";
  }

 private:
  std::set<std::string> temporaryFiles() const {
    std::set<std::string> names = Disk::names(folder_);
    names.erase(Disk::kSettingsName);
    for (const std::string& name : names) {
      EXPECT_TRUE(Disk::isTemporaryBeside(name)) << "unexpected file " << name;
    }
    return names;
  }

  const std::string folder_;
  const std::string path_;
  const bool fileBefore_;
  const std::string variants_[2] = {
      settings_documents::savedVariant(0, typename Disk::CaseMapping()),
      settings_documents::savedVariant(1, typename Disk::CaseMapping())};
  std::set<std::string> leftovers_;
  int killsLeavingATemporaryFile_ = 0;
  int killsLeavingAnEmptyFile_ = 0;
};

// Whether a competitor's report says the other copy got in its way at least once.
inline bool metTheOther(const std::string& report) {
  return report.find(" 0 saves and 0 loads refused") == std::string::npos;
}

// What a reader saw of the file while the two competed: a whole saved document, or the empty
// file that holds the place of the first save (which reads as no settings, as no file does).
inline void expectWholeSavedFile(const std::string& bytes, int& contentsSeen) {
  if (bytes.empty()) {
    return;
  }
  ++contentsSeen;
  ASSERT_EQ(core::layoutIniBytes(core::parseIniBytes(bytes)), bytes) << "not a whole saved file";
}

// After the competition: one consistent document with the keys of at least one copy, and
// nothing else in the folder.
template <class Disk>
void expectOneWholeFileLeft(const std::string& folder) {
  const std::string path = folder + Disk::kSeparator + Disk::kSettingsName;
  typename Disk::FileAccess files;
  typename Disk::CaseMapping caseMapping;
  const core::TMemIniFile last(path, files, caseMapping);
  EXPECT_EQ(settings_documents::inconsistency(last), "");
  EXPECT_FALSE(last.ReadString("System", "CountOne", "").empty() &&
               last.ReadString("System", "CountTwo", "").empty());
  EXPECT_EQ(Disk::names(folder), std::set<std::string>{Disk::kSettingsName})
      << "a save left a file behind";
}

}  // namespace hayamiru::tests
