/*
 * Holds one fixed Japanese text for each hot-key mechanism and assembles the chosen one into a
 * single string for the dialog.
 */
#include "qt_hotkey_instructions.h"

#include <array>
#include <string_view>

namespace hayamiru::qt {

namespace {

using Lines = std::array<std::string_view, 4>;

// On Windows the text explains running as administrator; on Linux nothing needs raised
// rights, and what the user must know is who else may hold the key.
constexpr Lines kX11{
    "キーでスタート/"
    "ストップを操作したい場合は、ここでキーを選んでください。選んだキーはデスクトップ全体で受け付け"
    "られ、ほかのアプリを使っている間も操作できます。",
    "ただし、ほかのアプリがすでに同じキーを使っていると、そのキーでは操作できません。その場合は別の"
    "キーか同時押し補助キーを選んでください。",
    "選んだキーはこの画面を閉じると有効になります。",
    "お手数ですがよろしくお願いします。",
};

// Adjacent literals merge into one entry, and only a comma ends it. A dropped comma would still
// compile, but would fuse two entries and leave the last one empty.
constexpr Lines kPortal{
    "キーでスタート/"
    "ストップを操作したい場合は、ここでキーを選んでください。選んだキーはデスクトップ全体で受け付け"
    "られ、ほかのアプリを使っている間も操作できます。",
    "この画面を閉じると、デスクトップがショートカットの登録を確認してきますので、内容を確かめて許可"
    "してください。実際に使うキーはデスクトップの設定で変えられることがあります。",
    "許可すると、そのキーで操作できるようになります。",
    "お手数ですがよろしくお願いします。",
};

constexpr Lines kNone{
    "このデスクトップでは、キーでスタート/ストップを操作することはできません。",
    "ほかのアプリを使っている間もキーを受け付けるには、X11 "
    "のデスクトップか、グローバルショートカットのポータル(org.freedesktop.portal.GlobalShortcuts)"
    "に対応した Wayland のデスクトップが必要です。",
    "ここで選んだキーは保存され、それらのデスクトップで起動したときに使われます。",
    "お手数ですがよろしくお願いします。",
};

// Blank lines follow the first and second entries only; the last two stay together, and no line
// break ends the text.
std::string join(const Lines& lines) {
  constexpr std::string_view kLineBreak = "\r\n";
  std::string text;
  text += lines[0];
  text += kLineBreak;
  text += kLineBreak;
  text += lines[1];
  text += kLineBreak;
  text += kLineBreak;
  text += lines[2];
  text += kLineBreak;
  text += lines[3];
  return text;
}

}  // namespace

std::string hotKeyInstructionTextFor(HotKeyMechanism mechanism) {
  switch (mechanism) {
    case HotKeyMechanism::X11:
      return join(kX11);
    case HotKeyMechanism::Portal:
      return join(kPortal);
    case HotKeyMechanism::None:
      // Leaves the switch for the return below, so a value outside the enumeration also gets the
      // text for no mechanism.
      break;
  }
  return join(kNone);
}

}  // namespace hayamiru::qt
