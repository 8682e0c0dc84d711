// One control of each kind on a main window and a modal dialog, to look at under Wine.
// The start button's right press opens the dialog; "dialog" on the command line opens it at
// once. Start and stop count on the display so that the enabled and disabled looks show.

#include <windows.h>

#include <string>

#include "hayamiru/win32/win32_application.h"

namespace {

using namespace hayamiru;

int runGallery(bool openDialog) {
  const auto application = win32::createApplication();

  ui::FormOptions mainOptions;
  mainOptions.caption = "ギャラリー 1.40";
  mainOptions.clientWidth = 306;
  mainOptions.clientHeight = 46;
  mainOptions.stayOnTop = true;
  mainOptions.left = 300;
  mainOptions.top = 200;
  const auto main = application->createForm(mainOptions, nullptr);

  const ui::Font startFont{"Meiryo UI", 12, true, ui::Charset::ShiftJis};
  const ui::Font copyFont{"Tahoma", 12, true, ui::Charset::Default};
  const auto button = [](ui::Rect bounds, ui::Font font, const char* caption, const char* hint,
                         bool tabStop) {
    ui::GlassButtonOptions options;
    options.bounds = bounds;
    options.font = font;
    options.caption = caption;
    options.hint = hint;
    options.tabStop = tabStop;
    return options;
  };
  const char* hint = "右クリックにてショートカットキーの設定が可能です";
  auto& start =
      main->addGlassButton(button({0, 1, 50, 44}, startFont, "計測\r\nスタート", hint, false));
  auto& stop =
      main->addGlassButton(button({51, 1, 50, 44}, startFont, "計測\r\nストップ", hint, false));
  ui::LabelOptions displayOptions;
  displayOptions.bounds = {105, 1, 110, 20};
  displayOptions.font = {"Meiryo UI", 16, false, ui::Charset::ShiftJis};
  displayOptions.text = "00:00:00.000";
  displayOptions.rightJustify = true;
  auto& display = main->addLabel(displayOptions);
  ui::EditOptions nameOptions;
  nameOptions.bounds = {105, 22, 110, 21};
  nameOptions.text = "名無しさんチーム";
  nameOptions.tabStop = false;
  main->addEdit(nameOptions);
  auto& copy = main->addGlassButton(button({218, 1, 50, 44}, copyFont, "結果\r\nCOPY", "", true));
  auto& reset = main->addGlassButton(button({269, 1, 35, 44}, copyFont, "リセ\r\nット", "", true));
  auto& timer = main->addTimer(300);

  ui::FormOptions dialogOptions;
  dialogOptions.caption = "スタート/ストップボタンを操作";
  dialogOptions.clientWidth = 266;
  dialogOptions.clientHeight = 249;
  dialogOptions.border = ui::BorderStyle::Dialog;
  dialogOptions.placement = ui::FormPlacement::MainFormCenter;
  const auto dialog = application->createForm(dialogOptions, main.get());
  const ui::Font listFont{"Meiryo UI", 13, false, ui::Charset::ShiftJis};
  const auto label = [&](ui::Rect bounds, const char* text) {
    ui::LabelOptions options;
    options.bounds = bounds;
    options.font = listFont;
    options.text = text;
    return options;
  };
  dialog->addLabel(label({8, 11, 96, 17}, "同時押し補助キー"));
  dialog->addLabel(label({8, 45, 117, 17}, "スタート/ストップ用キー"));
  ui::ComboBoxOptions listOptions;
  listOptions.font = listFont;
  listOptions.tabStop = false;
  listOptions.bounds = {136, 8, 120, 25};
  auto& modifiers = dialog->addComboBox(listOptions);
  listOptions.bounds = {136, 42, 120, 25};
  auto& keys = dialog->addComboBox(listOptions);
  ui::MemoOptions memoOptions;
  memoOptions.bounds = {8, 80, 248, 160};
  memoOptions.font = {"Meiryo UI", 12, false, ui::Charset::ShiftJis};
  memoOptions.tabStop = false;
  auto& memo = dialog->addMemo(memoOptions);
  for (const char* item : {"なし", "Shift", "Ctl", "Alt"}) {
    modifiers.addItem(item);
  }
  for (const char* item : {"キーで操作しない", "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
                           "F8", "F9", "F10", "F11", "F12", "Scroll Lock"}) {
    keys.addItem(item);
  }
  modifiers.setItemIndex(0);
  keys.setItemIndex(0);
  memo.addLine(
      "キーでスタート/ストップを操作したい場合は、このアプリを「管理者として実行」する必要があり"
      "ます。\r\n\r\n「win32_gallery」を右クリックして[プロパティ]を開き、[互換性]のページにて"
      "[管理者としてこのプログラムを実行する]にチェックを付けて[OK]してください。\r\n\r\n"
      "これで管理者として実行されるようになります。\r\nお手数ですがよろしくお願いします。");

  std::int64_t startedAt = 0;
  const auto showState = [&](bool running) {
    start.setEnabled(!running);
    start.setBold(!running);
    stop.setEnabled(running);
    stop.setBold(running);
    copy.setEnabled(!running);
    copy.setBold(!running);
    reset.setEnabled(!running);
    reset.setBold(!running);
    timer.setEnabled(running);
  };
  timer.onTimer = [&] {
    const std::int64_t elapsed = application->monotonicClock().nowMilliseconds() - startedAt;
    display.setText(std::to_string(elapsed / 1000) + "." + std::to_string(elapsed % 1000));
  };
  start.onClick = [&] {
    startedAt = application->monotonicClock().nowMilliseconds();
    showState(true);
  };
  stop.onClick = [&] { showState(false); };
  reset.onClick = [&] { display.setText("00:00:00.000"); };
  copy.onClick = [&] { application->setClipboardText(display.text()); };
  const auto openModal = [&](ui::MouseButton pressed) {
    if (pressed == ui::MouseButton::Right) {
      main->setStayOnTop(false);
      application->showModal(*dialog);
      main->setStayOnTop(true);
    }
  };
  start.onMouseDown = openModal;
  stop.onMouseDown = openModal;
  showState(false);

  auto& opener = main->addTimer(200);
  opener.onTimer = [&] {
    opener.setEnabled(false);
    openModal(ui::MouseButton::Right);
  };
  if (openDialog) {
    opener.setEnabled(true);
  }
  application->run(*main);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  return runGallery(std::wstring(commandLine) == L"dialog");
}
