/*
 * Checks the conversions between UTF-8 and UTF-16, the extended-length form of paths and the text
 * of system errors. Two tables drive the parameterised tests: one compares each pair of texts in
 * both directions, the other compares a path with its expected form. The plain tests hold input
 * that a C string would cut short, that does not convert back to itself, or that must throw.
 */
#include "win32_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

#include "hayamiru/core/errors.h"
#include "support/case_names.h"

namespace hayamiru::win32 {
namespace {

struct Conversion {
  const char* what;
  const char* utf8;
  std::wstring utf16;
};

class Win32TextConversion : public testing::TestWithParam<Conversion> {};

TEST_P(Win32TextConversion, GoesBothWays) {
  const Conversion& c = GetParam();
  EXPECT_EQ(toWide(c.utf8), c.utf16);
  EXPECT_EQ(toUtf8(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, Win32TextConversion,
                         testing::Values(Conversion{"empty", "", L""},
                                         Conversion{"ASCII", "00:00:00.000", L"00:00:00.000"},
                                         Conversion{"Japanese and a line break", "計測\r\nスタート",
                                                    L"計測\r\nスタート"},
                                         Conversion{"beyond the BMP", "\xF0\x9F\x98\x80",
                                                    L"\xD83D\xDE00"}),
                         tests::NamedByWhat());

TEST(Win32Text, EmbeddedNulsSurvive) {
  // The explicit length keeps the NUL and the "b"; built from the literal alone, the string would
  // end after "a".
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(toUtf8(toWide(withNul)), withNul);
}

TEST(Win32Text, MalformedInputBecomesReplacementCharacters) {
  // The literals are split because a hex escape takes in every hex digit after it, so an unsplit
  // "b" would join the escape.
  EXPECT_EQ(toWide("a\xFF"
                   "b"),
            L"a\xFFFD"
            L"b");
  // A high surrogate with no low one after it; EF BF BD is U+FFFD in UTF-8.
  EXPECT_EQ(toUtf8(std::wstring(L"a\xD800"
                                L"b")),
            "a\xEF\xBF\xBD"
            "b");
}

struct LongPath {
  const char* what;
  std::wstring given;
  std::wstring expected;
};

class Win32ExtendedLengthPath : public testing::TestWithParam<LongPath> {};

TEST_P(Win32ExtendedLengthPath, PrefixesOnlyLongAbsolutePaths) {
  EXPECT_EQ(extendedLengthPath(GetParam().given), GetParam().expected);
}

const std::wstring kLongName(300, L'n');

// Behind the prefix the system no longer turns forward slashes into backslashes, so the expected
// path has them already turned. A share trades its two leading backslashes for UNC\.
INSTANTIATE_TEST_SUITE_P(
    Paths, Win32ExtendedLengthPath,
    testing::Values(
        LongPath{"short", L"C:\\short\\a.ini", L"C:\\short\\a.ini"},
        LongPath{"long", L"C:\\" + kLongName, L"\\\\?\\C:\\" + kLongName},
        LongPath{"forward slashes", L"Z:/x/" + kLongName, L"\\\\?\\Z:\\x\\" + kLongName},
        LongPath{"network share", L"\\\\server\\share\\" + kLongName,
                 L"\\\\?\\UNC\\server\\share\\" + kLongName},
        LongPath{"already prefixed", L"\\\\?\\C:\\" + kLongName, L"\\\\?\\C:\\" + kLongName},
        LongPath{"relative", L"relative\\" + kLongName, L"relative\\" + kLongName}),
    tests::NamedByWhat());

// The length is checked before a byte is read, so a view that only claims to be that long
// is enough to see the error.
TEST(Win32Text, TextBeyondWhatTheSystemCountsIsTheProgramsError) {
  const char bytes[1] = {'a'};
  const wchar_t units[1] = {L'a'};
  // The cast comes before the addition, since INT_MAX + 1 would overflow as an int.
  constexpr std::size_t kTooLong = static_cast<std::size_t>(INT_MAX) + 1;
  EXPECT_THROW(toWide(std::string_view(bytes, kTooLong)), core::ETextConversionError);
  EXPECT_THROW(toUtf8(std::wstring_view(units, kTooLong)), core::ETextConversionError);
}

TEST(Win32Text, SystemErrorTextIsTheSystemsOwn) {
  // Only checked for being non-empty, as the wording depends on the system's language.
  EXPECT_FALSE(systemErrorText(ERROR_ACCESS_DENIED).empty());
  EXPECT_EQ(systemErrorText(0x2FFFFFFF), "");
}

}  // namespace
}  // namespace hayamiru::win32
