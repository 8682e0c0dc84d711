/*
 * Drives TMemIniFile against a fake file store, so that loading, lookup, writing and saving can be
 * checked down to the bytes. The document is read when the object is made, changed in memory by
 * the Write calls, and reaches the file only through UpdateFile. The objects a test opens share
 * the fixture's files, so a second open() sees what an earlier one saved. Saved bytes have one
 * form whatever the input looked like: the BOM, CRLF line ends and an empty line after each
 * section.
 */
#include "hayamiru/core/mem_ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/ini_printing.h"
#include "hayamiru/core/errors.h"
#include "support/case_names.h"
#include "support/fake_case_mapping.h"
#include "support/fake_file_access.h"
#include "support/settings_files.h"

namespace hayamiru::core {
namespace {

using namespace std::string_literals;

// The path holds Japanese characters, so the error messages compared below also show that it comes
// through whole.
constexpr char kPath[] = "C:\\Tools\\Hayamiru.exe_ユーザー設定.ini";
using tests::kBom;

class MemIniFileTest : public ::testing::Test {
 protected:
  // Each call loads the file afresh, so the content and any failure to simulate must be set before
  // it.
  TMemIniFile open() { return TMemIniFile(kPath, files_, caseMapping_); }
  void givenFile(std::string bytes) { files_.files[kPath] = std::move(bytes); }
  // A missing file makes at() throw, so a save that never happened fails the test instead of
  // passing for an empty file.
  const std::string& fileBytes() { return files_.files.at(kPath); }

  tests::FakeFileAccess files_;
  tests::FakeCaseMapping caseMapping_;
};

// ---- Loading

TEST_F(MemIniFileTest, MissingFileOrEmptyFileNameGivesAnEmptyDocument) {
  EXPECT_EQ(open().document(), IniDocument{});

  // An empty name is not even looked up, though a file of that name would have content.
  files_.files[""] = "[System]\nNAME=x\n";
  const TMemIniFile unnamed("", files_, caseMapping_);
  EXPECT_EQ(unnamed.document(), IniDocument{});
  EXPECT_EQ(unnamed.ReadString("System", "NAME", "d"), "d");
}

TEST_F(MemIniFileTest, LoadsTheFileWhenMade) {
  givenFile("[System]\r\nNAME=x\r\n");
  const TMemIniFile ini = open();
  files_.files.clear();  // reads come from memory, not the file
  EXPECT_EQ(ini.ReadString("System", "NAME", "d"), "x");
}

TEST_F(MemIniFileTest, LoadFailuresReachTheCallerAndNothingIsWritten) {
  // The byte 0x96 cannot begin a UTF-8 character, so the load is refused as a whole and no partly
  // read document comes out.
  givenFile("[System]\r\nNAME=\x96\xBC\x96\xB3\r\n");
  EXPECT_THROW(open(), EEncodingError);

  givenFile("[System]\r\n");
  files_.openFailure =
      "The process cannot access the file because it is being used by "
      "another process.\r\n";
  try {
    open();
    FAIL() << "no error";
  } catch (const EFOpenError& error) {
    // The system's text loses its final period and line break. This message leaves the path
    // unquoted and ends in a space, unlike the one for EFCreateError further down, so both are
    // compared in full.
    EXPECT_EQ(error.message(),
              "ファイル C:\\Tools\\Hayamiru.exe_ユーザー設定.ini は開けません。 The process "
              "cannot access the file because it is being used by another process ");
  }
  EXPECT_EQ(files_.replacements, 0);
}

// ---- Finding and reading

struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string ident;
  std::string expected;  // "<default>" when the default is returned
};

// Without this overload GoogleTest would show a failing case as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.what;
}

// The base fixture already derives from Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ReadStringTest : public MemIniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStringTest, FindsTheFirstMatchByUpperCase) {
  givenFile(GetParam().file);
  // No file in the table holds the text "<default>", so an empty value that was found can be told
  // from a default that was returned.
  EXPECT_EQ(open().ReadString(GetParam().section, GetParam().ident, "<default>"),
            GetParam().expected);
}

// Names are compared in upper case, and two characters tell this from lower case: the long s
// becomes S and matches, while the Kelvin sign is already a capital and stays different from K,
// though its lower case is k. Only the first section that matches is searched, so b in the later
// [s] is not found even though the first [S] lacks it. Blanks around a value are trimmed, and the
// first equals sign ends the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStringTest,
    ::testing::Values(
        ReadCase{"found", "[System]\nNAME=チーム A\n", "System", "NAME", "チーム A"},
        ReadCase{"no section", "[Other]\nNAME=x\n", "System", "NAME", "<default>"},
        ReadCase{"no key", "[System]\nName2=x\n", "System", "NAME", "<default>"},
        ReadCase{"empty value is no default", "[System]\nNAME=\n", "System", "NAME", ""},
        ReadCase{"value keeps later equals signs", "[S]\nk= a = b \n", "S", "k", "a = b"},
        ReadCase{"ASCII letter case ignored", "[system]\nform1top=5\n", "System", "Form1Top", "5"},
        ReadCase{"other scripts' letter case ignored", "[ÄRGER Σ]\nДАТА=1\n", "ärger σ", "дата",
                 "1"},
        ReadCase{"full-width letters' case ignored", "[ＳＹＳ]\nａ=1\n", "ｓｙｓ", "Ａ", "1"},
        ReadCase{"title-case digraph matches both cases", "[ǅ]\nk=1\n", "ǆ", "K", "1"},
        ReadCase{"compared in upper case: long s is S", "[ſystem]\nk=1\n", "SYSTEM", "k", "1"},
        ReadCase{"compared in upper case: Kelvin sign is no k", "[S]\n\u212A=1\n", "S", "k",
                 "<default>"},
        ReadCase{"full-width S is not S", "[Ｓystem]\nk=1\n", "System", "k", "<default>"},
        ReadCase{"blanks inside a name count", "[Sys tem]\nk=1\n", "System", "k", "<default>"},
        ReadCase{"no trimming of the name asked for", "[System]\nk=1\n", "System ", "k",
                 "<default>"},
        ReadCase{"first key of a name wins", "[S]\na=1\nA=2\n", "S", "a", "1"},
        ReadCase{"first section of a name wins", "[S]\na=1\n[s]\na=3\nb=4\n", "S", "b",
                 "<default>"},
        ReadCase{"bare line never matches", "[S]\nkey\n", "S", "key", "<default>"},
        ReadCase{"bare line skipped for the key after it", "[S]\na\na=2\n", "S", "a", "2"}),
    tests::NamedByWhat());

TEST_F(MemIniFileTest, ReadIntegerParsesTheValueOrGivesTheDefault) {
  givenFile(
      "[System]\n"
      "Form1Top = 300\n"
      "Hex1=0x1F\nHex2=$1F\nHex3=x1F\n"
      "Bad1=abc\nBad2=2147483648\nEmpty=\n");
  // Malformed, out of range and empty values are treated like a missing key. The file holds no -7,
  // so that result can only be the default.
  const TMemIniFile ini = open();
  const struct {
    const char* ident;
    std::int32_t expected;
  } cases[] = {{"Form1Top", 300}, {"Hex1", 31}, {"Hex2", 31},  {"Hex3", 31},
               {"Bad1", -7},      {"Bad2", -7}, {"Empty", -7}, {"Missing", -7}};
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadInteger("System", c.ident, -7), c.expected) << c.ident;
  }
}

// ---- Writing and saving

TEST_F(MemIniFileTest, WriteReplacesTheFirstMatchingLineWithTheIdentsCase) {
  // Three lines could match, and only the first key of the first matching section changes. The key
  // takes the spelling passed in, but the section keeps its own, [system]. The later duplicates
  // keep 6 and 7, which reads pass over as well.
  givenFile("[system]\nform1top=5\nBare\nother=1\nFORM1TOP=6\n[System]\nForm1Top=7\n");
  TMemIniFile ini = open();
  ini.WriteInteger("System", "Form1Top", 300);
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), std::string(kBom) +
                             "[system]\r\nForm1Top=300\r\nBare\r\nother=1\r\nFORM1TOP=6\r\n\r\n"
                             "[System]\r\nForm1Top=7\r\n\r\n");
}

TEST_F(MemIniFileTest, WriteAppendsNewKeysToTheirSectionAndNewSectionsAtTheEnd) {
  givenFile("[A]\nx=1\n[B]\ny=2\n");
  TMemIniFile ini = open();
  // Asking for "a" finds [A], so z=3 joins it and no second section appears. C comes into being
  // with the first write to it, and the next write finds it in memory without a save between them.
  ini.WriteString("a", "z", "3");
  ini.WriteString("C", "k", "v");
  ini.WriteString("C", "k2", "v2");
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), std::string(kBom) +
                             "[A]\r\nx=1\r\nz=3\r\n\r\n"
                             "[B]\r\ny=2\r\n\r\n"
                             "[C]\r\nk=v\r\nk2=v2\r\n\r\n");
}

TEST_F(MemIniFileTest, WrittenNameAndValueGoToTheFileUntrimmed) {
  TMemIniFile ini = open();
  // The value ends in a control character and a space. Both reach the file, although a load would
  // trim them, as the reload test below shows.
  ini.WriteString("S", " \tk ", " v\x01 ");
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), std::string(kBom) + "[S]\r\n \tk = v\x01 \r\n\r\n");
}

TEST_F(MemIniFileTest, BareLineOfTheKeysNameIsNotReplaced) {
  givenFile("[S]\nk\n");
  TMemIniFile ini = open();
  ini.WriteString("S", "k", "1");
  // A bare line has no name to match, so the write adds a key line after it and the section keeps
  // both.
  EXPECT_EQ(ini.document(), (IniDocument{{{"S", {bareLine("k"), keyLine("k", "1")}}}}));
}

TEST_F(MemIniFileTest, NameWithAnEqualsSignEndsAtItAsInTheFile) {
  givenFile("[S]\na=old\n");
  TMemIniFile ini = open();
  // The written line is split at its first equals sign, just as a load would split it: the name
  // "a=b" with the value "c" becomes key a with the value "b=c" and replaces a=old. A name asked
  // for is not split, so reading "a=b" finds nothing.
  ini.WriteString("S", "a=b", "c");
  // The same two questions go to the document in memory and to the reloaded one, so the two cannot
  // drift apart unnoticed.
  const auto answers = [](const TMemIniFile& document) {
    return document.ReadString("S", "a=b", "<default>") + "|" +
           document.ReadString("S", "a", "<default>");
  };
  EXPECT_EQ(answers(ini), "<default>|b=c");
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), std::string(kBom) + "[S]\r\na=b=c\r\n\r\n");
  EXPECT_EQ(answers(open()), "<default>|b=c");
}

TEST_F(MemIniFileTest, UpdateFileWritesToFileNameAndKeepsTheDocument) {
  TMemIniFile ini = open();
  ini.WriteString("System", "NAME", "x");
  ini.UpdateFile();
  // Nothing has changed since the first save, yet the file is replaced again: saving does not
  // depend on there being changes.
  ini.UpdateFile();
  EXPECT_EQ(files_.replacements, 2);
  EXPECT_EQ(fileBytes(), std::string(kBom) + "[System]\r\nNAME=x\r\n\r\n");
  EXPECT_EQ(ini.ReadString("System", "NAME", "d"), "x");
}

TEST_F(MemIniFileTest, ReleasingNeverWrites) {
  givenFile("; note\n[System]\nNAME = x\n");
  {
    // The inner scope ends the object's life before the checks. Any save would have added the BOM
    // and CRLF, so the unchanged bytes also rule out a rewrite with the old value.
    TMemIniFile ini = open();
    ini.WriteString("System", "NAME", "changed");
  }
  EXPECT_EQ(files_.replacements, 0);
  EXPECT_EQ(fileBytes(), "; note\n[System]\nNAME = x\n");
}

TEST_F(MemIniFileTest, SaveFailuresReachTheCallerAndLeaveTheFile) {
  givenFile("[System]\r\nNAME=old\r\n");
  TMemIniFile ini = open();
  ini.WriteString("System", "NAME", "new");

  files_.createFailure = "Access is denied.\r\n";
  try {
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.message(),
              "ファイル \"C:\\Tools\\Hayamiru.exe_ユーザー設定.ini\" を作成できません。Access is "
              "denied");
  }

  files_.createFailure.reset();
  files_.diskFull = true;
  // With creation allowed again, the failure moves on to the writing step, and the old content has
  // to survive that as well.
  EXPECT_THROW(ini.UpdateFile(), EWriteError);
  EXPECT_EQ(fileBytes(), "[System]\r\nNAME=old\r\n");

  // The document is intact and can still be saved once the cause is gone.
  files_.diskFull = false;
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), std::string(kBom) + "[System]\r\nNAME=new\r\n\r\n");
}

// ---- Values through a save and a reload

std::string saveAndReload(tests::FakeFileAccess& files, const CaseMapping& caseMapping,
                          std::string_view value) {
  {
    // The object is gone before the file is opened again, so the value returned can only have come
    // from the file.
    TMemIniFile ini(kPath, files, caseMapping);
    ini.WriteString("System", "NAME", value);
    ini.UpdateFile();
  }
  return TMemIniFile(kPath, files, caseMapping).ReadString("System", "NAME", "<default>");
}

TEST_F(MemIniFileTest, ValuesSurviveAReloadExceptBlanksAtTheEnds) {
  // Spaces, tabs and control characters go from the ends, while the ideographic space U+3000 is
  // kept. Values that look like a comment or a header stay whole because NAME= stands before them
  // on the line.
  const struct {
    std::string written;
    std::string readBack;
  } cases[] = {
      {"a=b", "a=b"},
      {";not a comment", ";not a comment"},
      {"[not a header]", "[not a header]"},
      {"名無しさん チーム", "名無しさん チーム"},
      {" \t padded\x01 \x1f", "padded"},
      {"\u3000wide\u3000", "\u3000wide\u3000"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saveAndReload(files_, caseMapping_, c.written), c.readBack)
        << "written: " << c.written;
  }
}

TEST_F(MemIniFileTest, ValueWithALineBreakIsCutAndTheRestStaysAsItsOwnLine) {
  // The value is saved as it is, so its line breaks make three lines of it: NAME=first, the key b
  // with the value c, and the bare line "loose". A reload takes them for separate lines, and the
  // later write to NAME replaces only the first.
  EXPECT_EQ(saveAndReload(files_, caseMapping_, "first\r\nb=c\nloose"), "first");

  TMemIniFile ini = open();
  EXPECT_EQ(ini.ReadString("System", "b", "<default>"), "c");
  ini.WriteString("System", "NAME", "later");
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), std::string(kBom) + "[System]\r\nNAME=later\r\nb=c\r\nloose\r\n\r\n");
}

}  // namespace
}  // namespace hayamiru::core
