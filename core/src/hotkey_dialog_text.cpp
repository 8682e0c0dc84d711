/*
 * Holds the wording of the hot-key dialog: the items of its two lists and the administrator
 * instructions with the executable's name put in. It also decides whether a stored row number can
 * be selected in a list.
 */
#include "hayamiru/core/hotkey_dialog_text.h"

namespace hayamiru::core {

// The order must match kModifierFlags, as one row number serves both: row 2 is "Ctl" here and
// kModControl there.
const std::array<std::string_view, 4> kModifierItems = {"なし", "Shift", "Ctl", "Alt"};

// Must stay row for row with kVirtualKeys: row 14 is "Scroll Lock" here and 0x91 there.
const std::array<std::string_view, 29> kKeyItems = {
    "キーで操作しない",
    "Esc",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Scroll Lock",
    "Pause",
    "Tab",
    "半角/全角",
    "無変換",
    "変換",
    "カタカナ/ひらがな",
    "Insert",
    "Delete",
    "Home",
    "End",
    "Page Up",
    "Page Down",
    "Num Lock",
    "PrtSc",
};

std::string executableBaseName(std::string_view executablePath) {
  std::string_view name = executablePath;
  if (const auto folderEnd = name.find_last_of("\\/"); folderEnd != std::string_view::npos) {
    name.remove_prefix(folderEnd + 1);
  }
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  return std::string(name);
}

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

// A number without a row becomes -1, no selection: with 29 items 28 stays 28, while 29 gives -1.
std::int32_t selectionForStoredIndex(std::int32_t stored, int itemCount) {
  return (stored >= 0 && stored < itemCount) ? stored : -1;
}

}  // namespace hayamiru::core
