/*
 * Describes the two windows as plain option values: positions, fonts, texts and tab behaviour.
 * Nothing is created here; the constructors of TForm3 and TForm4 hand the results to the form they
 * build. The private helpers hold what controls of one kind share, so the functions built on them
 * differ in little more than bounds and text. Positions are fixed numbers that fit the client
 * sizes, so moving one control means checking its neighbours and the window.
 */
#include "layout.h"

#include <string>
#include <string_view>

#include "hayamiru/core/time_text.h"
#include "main_window.h"

namespace hayamiru::layout {

namespace {

const ui::Font kWindowFont{"Tahoma", 11, false, ui::Charset::Default};
const ui::Font kDisplayFont{"Meiryo UI", 16, false, ui::Charset::ShiftJis};
const ui::Font kStartStopFont{"Meiryo UI", 12, true, ui::Charset::ShiftJis};
const ui::Font kCopyResetFont{"Tahoma", 12, true, ui::Charset::Default};
const ui::Font kDialogFont{"Tahoma", 11, false, ui::Charset::Default};
const ui::Font kListFont{"Meiryo UI", 13, false, ui::Charset::ShiftJis};
const ui::Font kMemoFont{"Meiryo UI", 12, false, ui::Charset::ShiftJis};

constexpr std::string_view kStartStopHint = "右クリックにてショートカットキーの設定が可能です";

ui::GlassButtonOptions glassButton(ui::Rect bounds, const ui::Font& font, std::string_view caption,
                                   std::string_view hint, bool tabStop) {
  ui::GlassButtonOptions options;
  options.bounds = bounds;
  options.font = font;
  options.caption = std::string(caption);
  options.hint = std::string(hint);
  options.tabStop = tabStop;
  return options;
}

ui::LabelOptions dialogLabel(ui::Rect bounds, std::string_view caption) {
  ui::LabelOptions options;
  options.bounds = bounds;
  options.font = kListFont;
  options.text = std::string(caption);
  return options;
}

ui::ComboBoxOptions dialogList(ui::Rect bounds) {
  ui::ComboBoxOptions options;
  options.bounds = bounds;
  options.font = kListFont;
  // The open list shows eight rows at a time; a longer table has to be scrolled.
  options.dropDownCount = 8;
  options.tabStop = false;
  return options;
}

}  // namespace

ui::FormOptions mainWindow() {
  ui::FormOptions options;
  options.caption = std::string(kMainCaption);
  // Leaves 2 to the right of the reset button, which ends at 269 + 35 = 304. In height, the
  // buttons end at 1 + 44 = 45 of 46.
  options.clientWidth = 306;
  options.clientHeight = 46;
  options.border = ui::BorderStyle::Single;
  options.font = kWindowFont;
  options.stayOnTop = true;
  return options;
}

ui::GlassButtonOptions startButton() {
  return glassButton({0, 1, 50, 44}, kStartStopFont, "スタート", kStartStopHint, false);
}

// Starts at 51, one past the right edge of the start button (0 + 50).
ui::GlassButtonOptions stopButton() {
  return glassButton({51, 1, 50, 44}, kStartStopFont, "ストップ", kStartStopHint, false);
}

ui::LabelOptions display() {
  ui::LabelOptions options;
  options.bounds = {105, 1, 110, 20};
  options.font = kDisplayFont;
  options.text = std::string(core::kResetDisplay);
  options.autoSize = true;
  // Works with autoSize: as the text grows or shrinks, its right edge is the one to stay in place.
  options.rightJustify = true;
  options.accessibleName = "経過時間";
  return options;
}

ui::EditOptions nameBox() {
  ui::EditOptions options;
  // Sits under the display, which ends at 1 + 20 = 21, and shares its left edge and width.
  options.bounds = {105, 22, 110, 21};
  options.font = kWindowFont;
  options.text = "edtNAME";
  options.tabStop = false;
  return options;
}

ui::GlassButtonOptions copyButton() {
  return glassButton({218, 1, 50, 44}, kCopyResetFont, "結果コピー", "", true);
}

// Narrower than the others, at 35 against 50, which is why its later caption breaks inside the
// word.
ui::GlassButtonOptions resetButton() {
  return glassButton({269, 1, 35, 44}, kCopyResetFont, "リセット", "", true);
}

ui::FormOptions hotKeyDialog() {
  ui::FormOptions options;
  options.caption = "スタート/ストップボタンを操作";
  options.clientWidth = 266;
  // The instruction text ends at 80 + 160 = 240, which leaves 9 below it.
  options.clientHeight = 249;
  options.border = ui::BorderStyle::Dialog;
  options.placement = ui::FormPlacement::MainFormCenter;
  options.font = kDialogFont;
  return options;
}

ui::LabelOptions modifierCaption() {
  return dialogLabel({8, 11, 96, 17}, "同時押し補助キー");
}

// The widest caption: it ends at 8 + 117 = 125, short of the lists at 136.
ui::LabelOptions keyCaption() {
  return dialogLabel({8, 45, 117, 17}, "スタート/ストップ用キー");
}

ui::ComboBoxOptions modifierList() {
  return dialogList({136, 8, 120, 25});
}

// 34 below the modifier list, the same step as between the two captions (11 to 45), so each
// caption stays level with its list.
ui::ComboBoxOptions keyList() {
  return dialogList({136, 42, 120, 25});
}

ui::MemoOptions instructions() {
  ui::MemoOptions options;
  // Its right edge, 8 + 248 = 256, lines up with that of the lists, 136 + 120.
  options.bounds = {8, 80, 248, 160};
  options.font = kMemoFont;
  options.verticalScrollBar = true;
  options.wordWrap = true;
  options.tabStop = false;
  return options;
}

}  // namespace hayamiru::layout
