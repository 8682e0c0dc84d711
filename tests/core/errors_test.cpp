/*
 * Compares the messages of the program's exceptions with fixed texts, byte for byte, and checks
 * the trimming of the system text that some of them carry. The first table pairs a function that
 * makes an error with its full message; the second calls trimSystemText directly. The two belong
 * together: "Access is denied.\r\n" appears in a message without its line end and full stop.
 */
#include "hayamiru/core/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace hayamiru::core {
namespace {

// Backslashes, a full stop and Japanese in one path, so a message that escaped, shortened or
// re-encoded it would differ.
constexpr std::string_view kPath = "C:\\Tools\\Hayamiru.exe_ユーザー設定.ini";

struct MessageCase {
  const char* what;
  // The result is converted to plain Exception, so the test sees just the text that survives in
  // that type.
  std::function<Exception()> make;
  std::string expected;
};

// With an empty system text the open error still ends in two blanks, since they belong to the
// sentence and not to the inserted text.
TEST(ErrorMessages, AreTheProgramsTextsByteForByte) {
  const MessageCase cases[] = {
      {"open error: path bare, blank after the full stop and at the end",
       [] { return EFOpenError(kPath, "Access is denied.\r\n"); },
       "ファイル C:\\Tools\\Hayamiru.exe_ユーザー設定.ini は開けません。 Access is denied "},
      {"create error: path in ASCII quotes, no blank before the system text",
       [] { return EFCreateError(kPath, "Access is denied.\r\n"); },
       "ファイル \"C:\\Tools\\Hayamiru.exe_ユーザー設定.ini\" を作成できません。Access is denied"},
      {"open error with an empty system text keeps both blanks",
       [] { return EFOpenError("/a/b.ini", ""); }, "ファイル /a/b.ini は開けません。  "},
      {"encoding error", [] { return EEncodingError(); },
       "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"},
      {"write error", [] { return EWriteError(); }, "ストリームへの書き込みエラー"},
      {"no timer", [] { return ETimerError(); }, "タイマーを取得できません"},
      {"clipboard held: the system text between the words, trimmed",
       [] { return EClipboardError("Access is denied.\r\n"); },
       "クリップボード Access is denied を開けません"},
      {"window refused: the system text after the full stop, trimmed",
       [] { return EWindowCreateError("Not enough memory resources are available.\r\n"); },
       "ウィンドウを作成できません。Not enough memory resources are available"},
      {"text too long", [] { return ETextConversionError(); }, "テキストが長すぎて変換できません"},
      {"locale missing", [] { return ELocaleError("C.UTF-8"); },
       "ロケール C.UTF-8 がインストールされていません"},
  };
  for (const MessageCase& c : cases) {
    const Exception error = c.make();
    EXPECT_EQ(error.message(), c.expected) << c.what;
    // what() has to give the same bytes as message().
    EXPECT_STREQ(error.what(), c.expected.c_str()) << c.what;
  }
}

TEST(TrimSystemText, RemovesBlanksAndFullStopsAtTheEndOnly) {
  // The NUL case states its length, 5, because a view made from the plain literal would end at the
  // NUL.
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"Access is denied.\r\n", "Access is denied"},
      {"Text file busy", "Text file busy"},
      {"ends . . \t.\n", "ends"},
      {"v1.2 kept inside. ", "v1.2 kept inside"},
      {std::string_view("nul\0\x1f", 5), "nul"},
      {"...  ", ""},
      {"", ""},
      {"日本語。", "日本語。"},  // the ideographic full stop is not ASCII
      {"\x7f", "\x7f"},          // DEL is above U+0020
      {" leading kept", " leading kept"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimSystemText(c.in), c.out) << "input: " << c.in;
  }
}

}  // namespace
}  // namespace hayamiru::core
