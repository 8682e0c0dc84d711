/*
 * Runs the stopwatch's main window: lays out its controls, restores and saves its settings and
 * passes user events on. Clicks and timer ticks go to stopwatch_, which reads and changes the
 * window through the StopwatchView overrides; hotKey_ reaches the system through the
 * HotKeyPlatform overrides in the same way. The constructor gives a bare window, so FormCreate has
 * to run after it, and FormDestroy before destruction, to let go of the hot key. An enabled Timer1
 * is what counts as a running watch.
 */
#include "hayamiru_unit1.h"

#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/result_line.h"
#include "hayamiru/core/time_text.h"
#include "hayamiru/core/user_settings.h"
#include "unit4.h"

namespace hayamiru {

namespace {

const ui::Font kWindowFont{"Tahoma", 11, false, ui::Charset::Default};
const ui::Font kDisplayFont{"Meiryo UI", 16, false, ui::Charset::ShiftJis};
const ui::Font kStartStopFont{"Meiryo UI", 12, true, ui::Charset::ShiftJis};
const ui::Font kCopyResetFont{"Tahoma", 12, true, ui::Charset::Default};

constexpr std::string_view kStartStopHint = "右クリックにてショートカットキーの設定が可能です";
// In milliseconds: while the timer is enabled, the watch gets a tick about three times a second.
constexpr int kTimerIntervalMs = 300;

ui::FormOptions mainWindowOptions() {
  ui::FormOptions options;
  options.caption = std::string(kMainCaption);
  // The controls fill this width from left to right; the last, the reset button, ends at 269 + 35
  // = 304.
  options.clientWidth = 306;
  options.clientHeight = 46;
  options.border = ui::BorderStyle::Single;
  options.font = kWindowFont;
  options.stayOnTop = true;
  return options;
}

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

ui::LabelOptions displayOptions() {
  ui::LabelOptions options;
  options.bounds = {105, 1, 110, 20};
  options.font = kDisplayFont;
  options.text = std::string(core::kResetDisplay);
  options.autoSize = true;
  options.rightJustify = true;
  options.accessibleName = "経過時間";
  return options;
}

ui::EditOptions nameBoxOptions() {
  ui::EditOptions options;
  options.bounds = {105, 22, 110, 21};
  options.font = kWindowFont;
  // Stands in the box until FormCreate puts the stored team name there.
  options.text = "edtNAME";
  options.tabStop = false;
  return options;
}

}  // namespace

// Members are initialised in the order the class declares them. form_ has to come before the
// control references, which are bound to what it creates, and stopwatch_ and hotKey_ come last, so
// that the label, buttons and timer they use through this window already exist.
TForm3::TForm3(ui::Application& application)
    : app_(application),
      form_(application.createForm(mainWindowOptions(), nullptr)),
      btnSTA(form_->addGlassButton(
          glassButton({0, 1, 50, 44}, kStartStopFont, "スタート", kStartStopHint, false))),
      btnEND(form_->addGlassButton(
          glassButton({51, 1, 50, 44}, kStartStopFont, "ストップ", kStartStopHint, false))),
      lblTIME(form_->addLabel(displayOptions())),
      edtNAME(form_->addEdit(nameBoxOptions())),
      btnCOPY(form_->addGlassButton(
          glassButton({218, 1, 50, 44}, kCopyResetFont, "結果コピー", "", true))),
      btnRESET(form_->addGlassButton(
          glassButton({269, 1, 35, 44}, kCopyResetFont, "リセット", "", true))),
      Timer1(form_->addTimer(kTimerIntervalMs)),
      stopwatch_(application.monotonicClock(), *this, application.regionalSettings()),
      hotKey_(*this) {
  btnSTA.onClick = [this] { btnSTAClick(); };
  btnEND.onClick = [this] { btnENDClick(); };
  btnCOPY.onClick = [this] { btnCOPYClick(); };
  btnRESET.onClick = [this] { btnRESETClick(); };
  btnSTA.onMouseDown = [this](ui::MouseButton button) { btnSTAMouseDown(button); };
  // A right press on stop opens the same dialog as one on start.
  btnEND.onMouseDown = [this](ui::MouseButton button) { btnSTAMouseDown(button); };
  Timer1.onTimer = [this] { Timer1Timer(); };
  form_->onClose = [this] { FormClose(); };
  form_->onHotKey = [this](std::int64_t id) { WMHotKey(id); };
}

TForm3::~TForm3() = default;

std::string TForm3::settingsPath() const {
  return app_.settingsFilePath();
}

void TForm3::FormCreate() {
  {
    const core::TMemIniFile ini(settingsPath(), app_.fileAccess(), app_.caseMapping());
    const ui::WorkArea area = app_.workArea();
    // Handed to the reader as the default position, so it is worked out before the settings are
    // read, from the size of the work area and of the whole window.
    const core::WindowPosition centred =
        core::centredDefaultPosition(area.width(), area.height(), form_->width(), form_->height());
    const core::MainWindowSettings settings = core::readMainWindowSettings(ini, centred);
    form_->setTop(settings.position.top);
    form_->setLeft(settings.position.left);
    edtNAME.setText(settings.teamName);
    int_cb_KeyAdd2 = settings.hotKey.modifierIndex;
    int_cb_Key2 = settings.hotKey.keyIndex;
  }
  btnSTA.setCaption("計測\r\nスタート");
  btnEND.setCaption("計測\r\nストップ");
  btnCOPY.setCaption("結果\r\nCOPY");
  btnRESET.setCaption("リセ\r\nット");
  // The watch is reset before the hot key is registered, so that a press finds it set up.
  // SetHotKey2 also needs the two indices read above.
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

// The time in the line is the stopwatch's count in milliseconds, not the text on display. The date
// comes from the local clock, while the watch measures with the monotonic one.
void TForm3::btnCOPYClick() {
  const core::TDateTime now = core::dateTimeFromLocal(app_.localClock().now());
  const std::string line =
      core::composeResultLine(edtNAME.text(), form_->caption(), stopwatch_.measuredMilliseconds(),
                              now, app_.regionalSettings().separators());
  app_.setClipboardText(line);
}

// Loads the file afresh, so that a hot key the dialog has saved in the meantime is kept. Position
// and name change in memory first; UpdateFile then writes them out.
void TForm3::FormClose() {
  core::TMemIniFile ini(settingsPath(), app_.fileAccess(), app_.caseMapping());
  core::writeMainWindowSettings(ini, {form_->top(), form_->left()}, edtNAME.text());
  ini.UpdateFile();
}

void TForm3::btnSTAMouseDown(ui::MouseButton button) {
  if (button == ui::MouseButton::Right) {
    // The main window gives up its place above other windows while the modal dialog is open. Form4
    // is null until start-up has made the dialog, and a right press then shows nothing.
    form_->setStayOnTop(false);
    if (Form4 != nullptr) {
      app_.showModal(Form4->form());
    }
    form_->setStayOnTop(true);
  }
  // Runs for presses of other mouse buttons too. After a right press the dialog has closed, and
  // the indices it wrote into this object are registered here.
  SetHotKey2();
}

void TForm3::SetHotKey2() {
  hotKey_.SetHotKey2(int_cb_Key2, int_cb_KeyAdd2);
}

void TForm3::FormDestroy() {
  hotKey_.release();
}

void TForm3::WMHotKey(std::int64_t id) {
  if (!hotKey_.matches(id)) {
    return;
  }
  ToggleStartStop();
}

// Goes through the click handlers, so the hot key and the buttons act alike.
void TForm3::ToggleStartStop() {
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

// Enabled state and bold type follow the same flag, so an unavailable button also loses its bold
// caption.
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

std::uint16_t TForm3::GlobalAddAtom(std::string_view name) {
  return app_.globalAddAtom(name);
}

void TForm3::GlobalDeleteAtom(std::uint16_t atom) {
  app_.globalDeleteAtom(atom);
}

// Registered on the form and not on the application, because the press comes back through the
// form's onHotKey.
void TForm3::RegisterHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) {
  form_->registerHotKey(id, modifiers, virtualKey);
}

void TForm3::UnregisterHotKey(std::int32_t id) {
  form_->unregisterHotKey(id);
}

}  // namespace hayamiru
