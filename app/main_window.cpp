/*
 * Ties the main window's controls to the stopwatch, the hot key and the settings file. Events come
 * in through the handlers the constructor connects; stopwatch_ and hotKey_ do the work and call
 * back through the private overrides to change the display, the buttons, the timer or the
 * registration. The two hot-key indices are shared with the dialog, which writes them, while
 * SetHotKey2 here puts them into effect. Start-up calls FormCreate once the object exists, and
 * shutdown calls FormDestroy before deleting it.
 */
#include "main_window.h"

#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/result_line.h"
#include "hayamiru/core/time_text.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/ui/startup_timeline.h"
#include "hot_key_dialog.h"
#include "layout.h"

namespace hayamiru {

TForm3::TForm3(ui::Application& application)
    : app_(application),
      form_(application.createForm(layout::mainWindow(), nullptr)),
      btnSTA(form_->addGlassButton(layout::startButton())),
      btnEND(form_->addGlassButton(layout::stopButton())),
      lblTIME(form_->addLabel(layout::display())),
      edtNAME(form_->addEdit(layout::nameBox())),
      btnCOPY(form_->addGlassButton(layout::copyButton())),
      btnRESET(form_->addGlassButton(layout::resetButton())),
      Timer1(form_->addTimer(layout::kTimerIntervalMs)),
      stopwatch_(application.monotonicClock(), *this, application.regionalSettings()),
      hotKey_(*this) {
  // The handlers capture this object's address, which stays good because the class can be neither
  // copied nor moved.
  btnSTA.onClick = [this] { btnSTAClick(); };
  btnEND.onClick = [this] { btnENDClick(); };
  btnCOPY.onClick = [this] { btnCOPYClick(); };
  btnRESET.onClick = [this] { btnRESETClick(); };
  btnSTA.onMouseDown = [this](ui::MouseButton button) { btnSTAMouseDown(button); };
  btnEND.onMouseDown = [this](ui::MouseButton button) { btnSTAMouseDown(button); };
  Timer1.onTimer = [this] { Timer1Timer(); };
  form_->onClose = [this] { FormClose(); };
  form_->onHotKey = [this](std::int64_t id) { WMHotKey(id); };
}

// Members go in reverse order, so stopwatch_ and hotKey_ are gone before form_, whose controls
// they reach through this window.
TForm3::~TForm3() = default;

std::string TForm3::settingsPath() const {
  return app_.settingsFilePath();
}

void TForm3::FormCreate() {
  {
    const core::TMemIniFile ini(settingsPath(), app_.fileAccess(), app_.caseMapping());
    // The default position is passed as a function, so the work area is queried and the centre
    // worked out only if the reader calls for it. The lambda uses the form's size at that moment.
    const core::MainWindowSettings settings = core::readMainWindowSettings(ini, [this] {
      const ui::WorkArea area = app_.workArea();
      return core::centredDefaultPosition(area.width(), area.height(), form_->width(),
                                          form_->height());
    });
    ui::markStartup(ui::StartupStep::MainWindowSettingsRead);
    form_->setTop(settings.position.top);
    form_->setLeft(settings.position.left);
    edtNAME.setText(settings.teamName);
    int_cb_KeyAdd2 = settings.hotKey.modifierIndex;
    int_cb_Key2 = settings.hotKey.keyIndex;
  }
  // The line breaks split each caption in two, to fit buttons 50 wide or less.
  btnSTA.setCaption("計測\r\nスタート");
  btnEND.setCaption("計測\r\nストップ");
  btnCOPY.setCaption("結果\r\nCOPY");
  btnRESET.setCaption("リセ\r\nット");
  // Start-up uses the same reset as the button, so both leave the watch in the same state.
  ExecReset();
  SetHotKey2();
}

void TForm3::ExecReset() {
  stopwatch_.reset();
}

void TForm3::btnSTAClick() {
  stopwatch_.start();
}

void TForm3::Timer1Timer() {
  stopwatch_.tick();
}

void TForm3::btnENDClick() {
  stopwatch_.stop();
}

void TForm3::btnRESETClick() {
  ExecReset();
}

void TForm3::btnCOPYClick() {
  const core::TDateTime now = core::dateTimeFromLocal(app_.localClock().now());
  // The caption goes in as the name and version that end the line; the separators follow the
  // user's regional settings.
  const std::string line =
      core::composeResultLine(edtNAME.text(), form_->caption(), stopwatch_.measuredMilliseconds(),
                              now, app_.regionalSettings().separators());
  app_.setClipboardText(line);
}

void TForm3::FormClose() {
  core::TMemIniFile ini(settingsPath(), app_.fileAccess(), app_.caseMapping());
  // Takes the name as it stands in the box, so an edit made just before closing is saved. The hot
  // key is not written here; the dialog saves it on each change.
  core::writeMainWindowSettings(ini, {form_->top(), form_->left()}, edtNAME.text());
  ini.UpdateFile();
}

void TForm3::btnSTAMouseDown(ui::MouseButton button) {
  if (button == ui::MouseButton::Right) {
    form_->setStayOnTop(false);
    try {
      if (Form4 != nullptr) {
        app_.showModal(Form4->form());
      }
    } catch (...) {
      // The dialog could not be shown: the main window stays above the others all the same.
      form_->setStayOnTop(true);
      // Passed on to the caller, so SetHotKey2 below is skipped and the registration stays as it
      // was.
      throw;
    }
    form_->setStayOnTop(true);
  }
  // showModal has returned by now, so the indices are the user's final choice.
  SetHotKey2();
}

void TForm3::SetHotKey2() {
  // The key index goes first and the modifier second. Both are 32-bit integers, so the compiler
  // would not notice a swap.
  hotKey_.SetHotKey2(int_cb_Key2, int_cb_KeyAdd2);
}

void TForm3::FormDestroy() {
  hotKey_.release();
}

void TForm3::WMHotKey(std::int64_t id) {
  // A message with another id is dropped without touching the watch.
  if (!hotKey_.matches(id)) {
    return;
  }
  ToggleStartStop();
}

void TForm3::ToggleStartStop() {
  // The timer is the one record of whether the watch runs; stopwatch_ switches it through
  // setTimerEnabled, so no separate flag can disagree with it.
  if (Timer1.enabled()) {
    btnENDClick();
  } else {
    btnSTAClick();
  }
}

std::string TForm3::displayText() const {
  return lblTIME.text();
}

void TForm3::setDisplayText(const std::string& text) {
  lblTIME.setText(text);
}

bool TForm3::timerEnabled() const {
  return Timer1.enabled();
}

void TForm3::setTimerEnabled(bool enabled) {
  Timer1.setEnabled(enabled);
}

// The watch decides all four states at once, and one call here brings the buttons into line with
// them.
void TForm3::showAvailability(const core::Availability& availability) {
  const auto show = [](ui::GlassButton& button, bool available) {
    button.setEnabled(available);
    button.setBold(available);
  };
  show(btnSTA, availability.start);
  show(btnEND, availability.stop);
  show(btnCOPY, availability.copy);
  show(btnRESET, availability.reset);
}

// Atoms belong to the application, while the two hot-key calls below go to the form that receives
// the key message.
std::uint16_t TForm3::GlobalAddAtom(std::string_view name) {
  return app_.globalAddAtom(name);
}

void TForm3::GlobalDeleteAtom(std::uint16_t atom) {
  app_.globalDeleteAtom(atom);
}

void TForm3::RegisterHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) {
  form_->registerHotKey(id, modifiers, virtualKey);
}

void TForm3::UnregisterHotKey(std::int32_t id) {
  form_->unregisterHotKey(id);
}

}  // namespace hayamiru
