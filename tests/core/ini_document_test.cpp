/*
 * Checks how the bytes of an INI file become a document and how a document becomes bytes again.
 * parseIniBytes skips a byte-order mark, ends at a NUL, trims the lines and puts each one it keeps
 * under the header above it. layoutIniBytes writes a single fixed layout, whatever the loaded file
 * looked like. Named cases run through one parameterised test, bytes that are not UTF-8 must
 * throw, and the last test joins both directions.
 */
#include "hayamiru/core/ini_document.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/ini_printing.h"
#include "hayamiru/core/errors.h"
#include "support/case_names.h"

namespace hayamiru::core {
namespace {

using namespace std::string_literals;

struct ParseCase {
  const char* what;
  // A string with its own length, because some inputs contain a NUL; those literals carry the s
  // suffix, which keeps the bytes after it.
  std::string bytes;
  IniDocument expected;
};

// GoogleTest finds this overload through the namespace of ParseCase and prints the description in
// place of the raw members.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.what;
}

// Binds the parameter type and adds no state; both groups of cases below run through it.
class ParseIniBytes : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIniBytes, GivesTheDocumentOfTheFile) {
  EXPECT_EQ(parseIniBytes(GetParam().bytes), GetParam().expected);
}

// Some results follow from several rules at once. LF CR makes two line ends with an empty line
// between them, which is skipped. After a second byte-order mark the line no longer begins with a
// bracket, so "[S]" is no header, its key has no section and is dropped, and just [T] remains.
INSTANTIATE_TEST_SUITE_P(
    Text, ParseIniBytes,
    ::testing::Values(
        ParseCase{"no bytes", "", {}}, ParseCase{"byte-order mark only", "\xEF\xBB\xBF", {}},
        ParseCase{"byte-order mark skipped",
                  "\xEF\xBB\xBF[System]\r\nNAME=名無しさんチーム\r\n",
                  {{{"System", {keyLine("NAME", "名無しさんチーム")}}}}},
        ParseCase{"no byte-order mark reads the same",
                  "[System]\r\nNAME=名無しさんチーム\r\n",
                  {{{"System", {keyLine("NAME", "名無しさんチーム")}}}}},
        ParseCase{
            "CR LF, lone CR, lone LF and LF CR all end lines",
            "[S]\r\na=1\rb=2\nc=3\n\rd=4",
            {{{"S",
               {keyLine("a", "1"), keyLine("b", "2"), keyLine("c", "3"), keyLine("d", "4")}}}}},
        ParseCase{"a NUL ends the text", "[S]\na=x\0y\nb=2"s, {{{"S", {keyLine("a", "x")}}}}},
        ParseCase{"blanks up to U+0020 trimmed around lines, names and values",
                  " \t[ S \x01]\x1f\n \x0b k \t=\t v \x0c\n",
                  {{{"S", {keyLine("k", "v")}}}}},
        ParseCase{"DEL is text, not a blank",
                  "[S]\n\x7Fk\x7F=\x7Fv\x7F\n",
                  {{{"S", {keyLine("\x7Fk\x7F", "\x7Fv\x7F")}}}}},
        ParseCase{"only the first byte-order mark is skipped; a second one is text",
                  "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nk=v\n[T]\nk=w\n",
                  {{{"T", {keyLine("k", "w")}}}}},
        ParseCase{"ideographic space and inner blanks are text",
                  "[S]\n\u3000k ey\u3000=\u3000v\u3000 \n",
                  {{{"S", {keyLine("\u3000k ey\u3000", "\u3000v\u3000")}}}}},
        ParseCase{"split at the first equals sign, empty parts allowed",
                  "[S]\na=b=c\n=v\nk=\n",
                  {{{"S", {keyLine("a", "b=c"), keyLine("", "v"), keyLine("k", "")}}}}},
        ParseCase{"comments and empty lines skipped; # is text",
                  "[S]\n;a=1\n   ; b=2\n\n  \t \n#c=3\n",
                  {{{"S", {keyLine("#c", "3")}}}}},
        ParseCase{"lines above the first header dropped",
                  "top=1\nbare\n[S]\nk=v\n",
                  {{{"S", {keyLine("k", "v")}}}}},
        ParseCase{"bare lines kept trimmed",
                  "[S]\n  just text \nk=v\n",
                  {{{"S", {bareLine("just text"), keyLine("k", "v")}}}}},
        ParseCase{"duplicate sections and keys all kept, in order",
                  "[S]\na=1\na=2\n[s]\na=3\n",
                  {{{"S", {keyLine("a", "1"), keyLine("a", "2")}}, {"s", {keyLine("a", "3")}}}}}),
    tests::NamedByWhat());

// A header needs the closing bracket at the end of its trimmed line. "[System] ; note" therefore
// opens no section, and k=v goes to [A] above or is dropped when there is none. "[a=b]" shows that
// a line is tested as a header before it is split at the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Headers, ParseIniBytes,
    ::testing::Values(
        ParseCase{"text after the bracket makes no header: line joins the section above",
                  "[A]\n[System] ; note\nk=v\n",
                  {{{"A", {bareLine("[System] ; note"), keyLine("k", "v")}}}}},
        ParseCase{"text after the bracket makes no header: dropped before any section",
                  "[System] ; note\nk=v\n[B]\n",
                  {{{"B", {}}}}},
        ParseCase{
            "a header may hold an equals sign", "[a=b]\nk=v\n", {{{"a=b", {keyLine("k", "v")}}}}},
        ParseCase{"empty brackets name a section with an empty name",
                  "[]\nk=v\n",
                  {{{"", {keyLine("k", "v")}}}}},
        ParseCase{"a lone bracket is a bare line",
                  "[S]\n[\n]\n",
                  {{{"S", {bareLine("["), bareLine("]")}}}}}),
    tests::NamedByWhat());

// The whole input is checked, not just the part that is read: 0xFF after a NUL still throws,
// although the NUL ends the text.
TEST(ParseIniBytesEncoding, RejectsWhatIsNotWellFormedUtf8) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-16 LE with its byte-order mark", "\xFF\xFE[\0S\0]\0"s},
      {"UTF-16 BE with its byte-order mark", "\xFE\xFF\0[\0S\0]"s},
      {"Shift-JIS with Japanese", "[System]\r\nNAME=\x96\xBC\x96\xB3\x82\xB5\r\n"},
      {"surrogate in a value", "[S]\nk=\xED\xA0\x80\n"},
      {"overlong slash", "[S]\nk=\xC0\xAF\n"},
      {"bad bytes after a NUL still count", "[S]\nk=v\0\xFF"s},
      {"byte-order mark cut short", "\xEF\xBB[S]\n"},
      {"truncated sequence at the end", "[S]\nk=\xE5\x90"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(parseIniBytes(c.bytes), EEncodingError) << c.what;
  }
}

TEST(LayoutIniBytes, WritesHeaderLinesAndOneEmptyLinePerSection) {
  // A bare line is written without an equals sign, while a key with an empty value keeps its own,
  // as "k=". The empty line follows the last section and one without lines too.
  const IniDocument document{{
      {"System", {keyLine("Form1Top", "477"), bareLine("free text"), keyLine("k", "")}},
      {"Empty", {}},
      {"", {keyLine("a", "b=c")}},
  }};
  EXPECT_EQ(layoutIniBytes(document),
            "\xEF\xBB\xBF"
            "[System]\r\nForm1Top=477\r\nfree text\r\nk=\r\n\r\n"
            "[Empty]\r\n\r\n"
            "[]\r\na=b=c\r\n\r\n");
}

// The result is three bytes long, not zero, and parsing it gives an empty document again.
TEST(LayoutIniBytes, EmptyDocumentIsTheByteOrderMarkAlone) {
  EXPECT_EQ(layoutIniBytes({}), "\xEF\xBB\xBF");
}

TEST(LayoutIniBytes, NormalisesALoadedFile) {
  // The comment and "orphan=1" stand above the first header and disappear, and so do the blanks
  // around names and values. The lone CR after "[Other]" ends that line like the other line
  // breaks.
  const std::string file =
      "; written by hand\n"
      "orphan=1\n"
      "  [ System ]  \n"
      "Form1Top = 300\n"
      "\n"
      "  loose words\t\n"
      "[Other]\r"
      "x=1\r\n"
      "[System]\n"
      "Form1Top=5\n";
  // The two [System] sections stay apart and in order, so both values of Form1Top, 300 and 5, are
  // written back.
  EXPECT_EQ(layoutIniBytes(parseIniBytes(file)),
            "\xEF\xBB\xBF"
            "[System]\r\nForm1Top=300\r\nloose words\r\n\r\n"
            "[Other]\r\nx=1\r\n\r\n"
            "[System]\r\nForm1Top=5\r\n\r\n");
}

}  // namespace
}  // namespace hayamiru::core
