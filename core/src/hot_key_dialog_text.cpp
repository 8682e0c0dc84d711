/*
 * Builds the Japanese text that tells the user to run the program as administrator if a key is to
 * start and stop it. The executable's name, without folder and last extension, is put in to show
 * which file to right-click.
 */
#include "hayamiru/core/hot_key_dialog_text.h"

#include "hayamiru/core/executable_name.h"

namespace hayamiru::core {

std::string hotKeyInstructionText(std::string_view executablePath) {
  constexpr std::string_view kLineBreak = "\r\n";
  std::string text;
  text +=
      "キーでスタート/"
      "ストップを操作したい場合は、このアプリを「管理者として実行」する必要があります。";
  text += kLineBreak;
  text += kLineBreak;
  text += "「";
  text += executableBaseName(executablePath);
  text += "」を右クリックして[プロパティ]を開き、[互換性]のページにて";
  text += "[管理者としてこのプログラムを実行する]にチェックを付けて[OK]してください。";
  text += kLineBreak;
  text += kLineBreak;
  text += "これで管理者として実行されるようになります。";
  text += kLineBreak;
  text += "お手数ですがよろしくお願いします。";
  return text;
}

}  // namespace hayamiru::core
