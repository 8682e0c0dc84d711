/*
 * Checks the administrator advice built around the program's base name, first as one whole text
 * and then split into lines for a Japanese name.
 */
#include "hayamiru/core/hot_key_dialog_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hayamiru::core {
namespace {

TEST(HotKeyInstructionText, PiecesJoinedWithCrLf) {
  EXPECT_EQ(hotKeyInstructionText("C:\\Tools\\Hayamiru.exe"),
            "キーでスタート/ストップを操作したい場合は、このアプリを「管理者として実行」する必要が"
            "あります。\r\n\r\n"
            "「Hayamiru」を右クリックして[プロパティ]を開き、[互換性]のページにて"
            "[管理者としてこのプログラムを実行する]にチェックを付けて[OK]してください。\r\n\r\n"
            "これで管理者として実行されるようになります。\r\n"
            "お手数ですがよろしくお願いします。");
}

TEST(HotKeyInstructionText, SixLinesAndTheThirdOpensWithTheBracketedName) {
  const std::string text = hotKeyInstructionText("/home/user/ハヤミル.exe");
  std::vector<std::string> lines;
  std::size_t begin = 0;
  // Each pass cuts one line and moves two characters on, past the CR LF. The last line has no
  // break after it, so it is added below the loop.
  for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  lines.push_back(text.substr(begin));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "");
  // A reverse search from position 0 can match at the start alone, so this tests a prefix.
  EXPECT_EQ(lines[2].rfind("「ハヤミル」を右クリック", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[5], "お手数ですがよろしくお願いします。");
  // No bare line feed or carriage return hides in the pieces.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace hayamiru::core
