/*
 * Checks how the main window's place, team name and hot-key choice are read from and written to
 * one settings file that two writers share. The fixture keeps the file in fakes; each load or save
 * opens a new document on it, so a value passes from one use to the next only through the saved
 * text. Whole-file comparisons fix the key order, spelling and line ends. A recording document at
 * the end shows the calls themselves, without a file.
 */
#include "hayamiru/core/user_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hayamiru/core/mem_ini_file.h"
#include "support/fake_case_mapping.h"
#include "support/fake_file_access.h"
#include "support/settings_files.h"

namespace hayamiru::core {
namespace {

TEST(UserSettingsPath, AppendsTheSuffixToTheWholeExecutablePath) {
  // The suffix follows .exe and does not replace it, so the settings file lies beside the program
  // and carries its full name.
  EXPECT_EQ(userSettingsPath("C:\\Tools\\Hayamiru.exe"),
            "C:\\Tools\\Hayamiru.exe\x5f\xe3\x83\xa6\xe3\x83\xbc\xe3\x82\xb6\xe3\x83\xbc"
            "\xe8\xa8\xad\xe5\xae\x9a\x2eini");
  EXPECT_EQ(userSettingsPath("/opt/hayamiru/bin/hayamiru"),
            "/opt/hayamiru/bin/hayamiru_ユーザー設定.ini");
}

TEST(CentredDefaultPosition, FloorsTheRealHalves) {
  const struct {
    int w, h, W, H;
    // The position lists top before left, while the arguments give width before height. The
    // subtraction comes before the rounding: 520 - 42.5 = 477.5 floors to 477, but halving 85 as
    // an integer first would give 520 - 42 = 478. Truncation would also fail the negative rows,
    // turning -2.5 into -2.
    WindowPosition expected;
  } cases[] = {
      {1920, 1040, 322, 85, {477, 799}},   // 520 - 42.5 and 960 - 161
      {1280, 1024, 320, 100, {462, 480}},  // both even
      {100, 101, 101, 100, {0, -1}},       // 0.5 -> 0, -0.5 -> -1
      {0, 0, 3, 5, {-3, -2}},              // -2.5 -> -3, -1.5 -> -2
      {800, 600, 1000, 700, {-50, -100}},  // window larger than the work area
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centredDefaultPosition(c.w, c.h, c.W, c.H), c.expected)
        << c.w << "x" << c.h << " with " << c.W << "x" << c.H;
  }
}

constexpr char kPath[] = "/opt/hayamiru/hayamiru_ユーザー設定.ini";
constexpr WindowPosition kDefaultPosition{477, 799};

// Each use opens its own document, as the windows do.
class UserSettingsFile : public ::testing::Test {
 protected:
  MainWindowSettings mainWindowLoad() {
    const TMemIniFile ini(kPath, files_, caseMapping_);
    return readMainWindowSettings(ini, kDefaultPosition);
  }
  HotKeyChoice dialogLoad() {
    const TMemIniFile ini(kPath, files_, caseMapping_);
    return readHotKeyChoice(ini);
  }
  void dialogSave(HotKeyChoice choice) {
    TMemIniFile ini(kPath, files_, caseMapping_);
    writeHotKeyChoice(ini, choice);
    // writeHotKeyChoice changes only the document; without this call the choice would be lost when
    // ini goes out of scope.
    ini.UpdateFile();
  }
  void mainWindowSave(WindowPosition position, const std::string& name) {
    TMemIniFile ini(kPath, files_, caseMapping_);
    writeMainWindowSettings(ini, position, name);
    ini.UpdateFile();
  }
  // Returns a reference, so a test can plant a file's text as well as compare it. Indexing can
  // create the entry, which is why the test without a file looks at files_.files directly.
  std::string& file() { return files_.files[kPath]; }

  tests::FakeFileAccess files_;
  tests::FakeCaseMapping caseMapping_;
};

TEST_F(UserSettingsFile, NoFileGivesTheDefaultsAndWritesNothing) {
  const MainWindowSettings settings = mainWindowLoad();
  EXPECT_EQ(settings.position, kDefaultPosition);
  EXPECT_EQ(settings.teamName, "名無しさんチーム");
  EXPECT_EQ(settings.hotKey, (HotKeyChoice{0, 0}));
  EXPECT_EQ(dialogLoad(), (HotKeyChoice{0, 0}));
  EXPECT_EQ(files_.replacements, 0);
  EXPECT_TRUE(files_.files.empty());
}

TEST_F(UserSettingsFile, ReadsStoredValuesUnchecked) {
  // Section and key names match whatever their case, and $10 is read as hexadecimal 16. A NAME
  // that is present but empty stays empty and does not become the default team name. The numbers 7
  // and 99 come back as stored, with no range check at this level.
  file() =
      "[system]\r\nform1top=-5000\r\nFORM1LEFT=$10\r\nNAME=\r\nKey2AddNumber=7\r\n"
      "Key2Number=99\r\n";
  const MainWindowSettings settings = mainWindowLoad();
  EXPECT_EQ(settings.position, (WindowPosition{-5000, 16}));
  EXPECT_EQ(settings.teamName, "");
  EXPECT_EQ(settings.hotKey, (HotKeyChoice{7, 99}));
  EXPECT_EQ(dialogLoad(), (HotKeyChoice{7, 99}));
}

TEST_F(UserSettingsFile, UnreadableIntegersFallBackToTheirOwnDefaults) {
  file() = "[System]\r\nForm1Top=abc\r\nForm1Left=1.5\r\nKey2AddNumber=x\r\nKey2Number=\r\n";
  const MainWindowSettings settings = mainWindowLoad();
  EXPECT_EQ(settings.position, kDefaultPosition);
  EXPECT_EQ(settings.hotKey, (HotKeyChoice{0, 0}));
}

// The default place may have to ask the window manager, so it is worked out only when the
// file does not give both coordinates; a coordinate it gives is kept even then.
TEST_F(UserSettingsFile, TheDefaultPlaceIsAskedForOnlyWhenACoordinateIsMissing) {
  // A stored 0 counts as given, while text that is no integer counts as missing: abc with a left
  // of 5 gives {477, 5}. With both coordinates missing the callback still runs once, not once for
  // each.
  const struct {
    const char* file;
    int askedFor;
    WindowPosition expected;
  } cases[] = {
      {"[System]\r\nForm1Top=10\r\nForm1Left=-20\r\n", 0, {10, -20}},
      {"[System]\r\nForm1Top=$10\r\nForm1Left=0\r\n", 0, {16, 0}},
      {"[System]\r\nForm1Top=10\r\n", 1, {10, 799}},
      {"[System]\r\nForm1Top=abc\r\nForm1Left=5\r\n", 1, {477, 5}},
      {"[System]\r\nNAME=x\r\n", 1, kDefaultPosition},
  };
  for (const auto& c : cases) {
    file() = c.file;
    int askedFor = 0;
    const TMemIniFile ini(kPath, files_, caseMapping_);
    const MainWindowSettings settings = readMainWindowSettings(ini, [&] {
      ++askedFor;
      return kDefaultPosition;
    });
    EXPECT_EQ(askedFor, c.askedFor) << c.file;
    EXPECT_EQ(settings.position, c.expected) << c.file;
  }
}

TEST_F(UserSettingsFile, FirstRunThenTheDialogGivesTheKnownFile) {
  const MainWindowSettings first =
      mainWindowLoad();  // position from centredDefaultPosition(1920, 1040, 322, 85)
  mainWindowSave(first.position, first.teamName);
  EXPECT_EQ(file(), tests::afterFirstRun());

  // Two saves in a row, each from its own document: the first appends both hot-key entries after
  // NAME, the second replaces the 0 with 3 where it stands.
  dialogSave({2, 0});  // "Ctl" in the modifier list
  dialogSave({2, 3});  // then "F2" in the key list
  EXPECT_EQ(file(),
            "\xEF\xBB\xBF[System]\r\nForm1Top=477\r\nForm1Left=799\r\nNAME=名無しさんチーム\r\n"
            "Key2AddNumber=2\r\nKey2Number=3\r\n\r\n");
}

TEST_F(UserSettingsFile, KeysStayInTheOrderOfTheirFirstWriting) {
  // The dialog writes first here, so its two keys stay ahead of the window's keys. Later saves
  // change values in place: -1 becomes 28 without moving the line.
  dialogSave({1, -1});
  mainWindowSave({10, 20}, "A");
  dialogSave({3, 28});
  mainWindowSave({-1, 2}, "B");
  EXPECT_EQ(file(),
            "\xEF\xBB\xBF[System]\r\nKey2AddNumber=3\r\nKey2Number=28\r\n"
            "Form1Top=-1\r\nForm1Left=2\r\nNAME=B\r\n\r\n");
}

TEST_F(UserSettingsFile, EachSaveKeepsWhatTheOtherWriterAndOthersStored) {
  file() =
      "; kept until the first save only\r\n"
      "[Other]\r\nx = 1\r\n"
      "[system]\r\nkey2number=4\r\nExtra=yes\r\n";
  mainWindowSave({5, 6}, "team");
  dialogSave({1, 2});
  // The first save drops the comment line and writes "x = 1" as "x=1". The section keeps its
  // stored spelling, [system], but the rewritten key takes the writer's, Key2Number, and holds its
  // old place. Extra survives both saves, and new keys go to the end of the section in the order
  // they were written.
  EXPECT_EQ(file(),
            "\xEF\xBB\xBF[Other]\r\nx=1\r\n\r\n"
            "[system]\r\nKey2Number=2\r\nExtra=yes\r\nForm1Top=5\r\nForm1Left=6\r\nNAME=team\r\n"
            "Key2AddNumber=1\r\n\r\n");
}

// A settings document that notes every read and write, with the default each read passed.
class RecordingIniFile : public TCustomIniFile {
 public:
  RecordingIniFile() : TCustomIniFile("recorded.ini") {}
  std::string ReadString(std::string_view Section, std::string_view Ident,
                         std::string_view Default) const override {
    calls.push_back("read " + std::string(Section) + "." + std::string(Ident) + " default " +
                    std::string(Default));
    // Handing back the default makes the document act as one with nothing stored.
    return std::string(Default);
  }
  std::int32_t ReadInteger(std::string_view Section, std::string_view Ident,
                           std::int32_t Default) const override {
    calls.push_back("read " + std::string(Section) + "." + std::string(Ident) + " default " +
                    std::to_string(Default));
    return Default;
  }
  void WriteString(std::string_view Section, std::string_view Ident,
                   std::string_view Value) override {
    // Integers arrive here too, already turned into text, so the expected list shows Form1Top=5 in
    // the same form as NAME=team.
    calls.push_back("write " + std::string(Section) + "." + std::string(Ident) + "=" +
                    std::string(Value));
  }
  void UpdateFile() override { calls.push_back("update"); }

  // Mutable because the read overrides are const and still have to add to the list.
  mutable std::vector<std::string> calls;
};

TEST(UserSettingsOrder, EachUseReadsAndWritesItsKeysInItsOwnOrder) {
  RecordingIniFile ini;
  readMainWindowSettings(ini, {477, 799});
  readHotKeyChoice(ini);
  writeMainWindowSettings(ini, {5, -6}, "team");
  writeHotKeyChoice(ini, {2, -1});
  // The main window reads all five values, and the dialog then reads its two again. Write order
  // matters because it decides the key order of a new file. No "update" appears: saving is left to
  // the caller, as the fixture's save helpers do.
  EXPECT_EQ(ini.calls, (std::vector<std::string>{
                           "read System.Form1Top default 477",
                           "read System.Form1Left default 799",
                           "read System.NAME default 名無しさんチーム",
                           "read System.Key2AddNumber default 0",
                           "read System.Key2Number default 0",
                           "read System.Key2AddNumber default 0",
                           "read System.Key2Number default 0",
                           "write System.Form1Top=5",
                           "write System.Form1Left=-6",
                           "write System.NAME=team",
                           "write System.Key2AddNumber=2",
                           "write System.Key2Number=-1",
                       }));
}

}  // namespace
}  // namespace hayamiru::core
