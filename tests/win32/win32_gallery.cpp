// One control of each kind on a main window and a modal dialog, to look at under Wine.
// The start button's right press opens the dialog; "dialog" on the command line opens it at
// once. Start and stop count on the display so that the enabled and disabled looks show.

#include <windows.h>

#include <string>

#include "hayamiru/core/hot_key_tables.h"
#include "hayamiru/win32/win32_application.h"
#include "layout.h"

namespace {

using namespace hayamiru;

int runGallery(bool openDialog) {
  const auto application = win32::createApplication();

  // The program's own layout, with a caption of the gallery's own and a place to start at.
  ui::FormOptions mainOptions = layout::mainWindow();
  mainOptions.caption = "ギャラリー";
  mainOptions.left = 300;
  mainOptions.top = 200;
  const auto main = application->createForm(mainOptions, nullptr);
  auto& start = main->addGlassButton(layout::startButton());
  auto& stop = main->addGlassButton(layout::stopButton());
  auto& display = main->addLabel(layout::display());
  auto& name = main->addEdit(layout::nameBox());
  auto& copy = main->addGlassButton(layout::copyButton());
  auto& reset = main->addGlassButton(layout::resetButton());
  auto& timer = main->addTimer(layout::kTimerIntervalMs);
  start.setCaption("計測\r\nスタート");
  stop.setCaption("計測\r\nストップ");
  copy.setCaption("結果\r\nCOPY");
  reset.setCaption("リセ\r\nット");
  name.setText("名無しさんチーム");

  const auto dialog = application->createForm(layout::hotKeyDialog(), main.get());
  dialog->addLabel(layout::modifierCaption());
  dialog->addLabel(layout::keyCaption());
  auto& modifiers = dialog->addComboBox(layout::modifierList());
  auto& keys = dialog->addComboBox(layout::keyList());
  auto& memo = dialog->addMemo(layout::instructions());
  for (const auto& row : core::kModifierTable) {
    modifiers.addItem(std::string(row.caption));
  }
  for (const auto& row : core::kKeyTable) {
    keys.addItem(std::string(row.caption));
  }
  modifiers.setItemIndex(0);
  keys.setItemIndex(0);
  memo.addLine(application->hotKeyInstructionText());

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
