/*
 * Plays the part of a window system in memory, so that program code can be driven and observed
 * without real windows. Calls from the program change plain fields, and many also add a line to
 * the log shared by the application, forms and controls, which shows their order. Simulated user
 * and system actions, such as choose, press, fire and requestClose, reach the program's handlers
 * through the application's invoke. Time moves only in advance, which ticks the timers of the
 * forms registered by createForm; a form's destructor takes it off that list.
 */
#include "support/fake_toolkit.h"

#include <algorithm>

#include "hayamiru/ui/label_fit.h"
#include "hayamiru/ui/placement.h"
#include "hayamiru/ui/selection.h"

namespace hayamiru::tests {

namespace {

// Counts code points, not bytes: "ハヤ" is six bytes, four of them continuation bytes, so the result
// is 2.
int characterCount(const std::string& text) {
  // Every byte but the continuation bytes of UTF-8 starts a character.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

}  // namespace

FakeLabel::FakeLabel(const ui::LabelOptions& given, CallLog& log)
    : options(given), text_(given.text), bounds_(given.bounds), log_(log) {
  fitToText();
}

void FakeLabel::setText(const std::string& text) {
  text_ = text;
  fitToText();
  log_.push_back("display " + text);
}

void FakeLabel::fitToText() {
  if (options.autoSize) {
    // Each character counts as half the font height wide, so 5 characters at height 12 give 30.
    // Multiplying before halving keeps odd heights exact for longer: 3 characters at 13 give 19,
    // not 18.
    const int height = options.font.height;
    bounds_ = ui::fittedLabelBounds(bounds_, characterCount(text_) * height / 2, height,
                                    options.rightJustify);
  }
}

void FakeComboBox::clear() {
  items_.clear();
  index_ = -1;
}

void FakeComboBox::setItemIndex(int index) {
  index_ = ui::selectionFor(index, itemCount());
}

// Unlike setItemIndex, which the program calls and which stays silent, this raises onChange, even
// when the index is the one already selected.
void FakeComboBox::choose(int index) {
  setItemIndex(index);
  app_.invoke(onChange);
}

void FakeGlassButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  log_.push_back(options.caption + (enabled ? " enabled" : " disabled"));
}

// Any mouse button raises onMouseDown, but only a left press released over the button goes on to
// onClick. enabled_ is read again after onMouseDown because that handler may have disabled the
// button, which must then suppress the click.
void FakeGlassButton::press(ui::MouseButton button, bool releasedOver) {
  if (!enabled_) {
    return;
  }
  if (onMouseDown) {
    app_.invoke([&] { onMouseDown(button); });
  }
  if (button == ui::MouseButton::Left && enabled_ && releasedOver) {
    app_.invoke(onClick);
  }
}

void FakeTimer::setEnabled(bool enabled) {
  // The throw comes before any change, so a failed start leaves the timer's state and the log as
  // they were. Disabling does not fail this way.
  if (enabled && failToEnable) {
    throw core::ETimerError();
  }
  enabled_ = enabled;
  // Any call restarts the interval, even one that enables a timer already running.
  sinceStart_ = 0;
  log_.push_back(enabled ? "timer on" : "timer off");
}

void FakeTimer::fire() {
  if (enabled_) {
    app_.invoke(onTimer);
  }
}

// One call stands for one millisecond: with an interval of 100 the hundredth tick fires. The count
// is cleared before the handler runs, so the next interval starts from this firing.
void FakeTimer::tick() {
  if (enabled_ && ++sinceStart_ >= interval) {
    sinceStart_ = 0;
    fire();
  }
}

FakeForm::~FakeForm() {
  app_.formDestroyed(*this);
}

void FakeForm::created(std::string what) {
  // The hook runs before anything is recorded or built, so if it throws, the control appears
  // neither in creationOrder nor in the form's lists.
  if (app_.beforeCreating) {
    app_.beforeCreating(what);
  }
  creationOrder.push_back(std::move(what));
}

ui::Label& FakeForm::addLabel(const ui::LabelOptions& controlOptions) {
  created("label " + controlOptions.text);
  // The form owns the control through a unique_ptr, so the returned reference stays good when the
  // list grows, but not beyond the form's life.
  return *labels.emplace_back(std::make_unique<FakeLabel>(controlOptions, log_));
}

ui::Edit& FakeForm::addEdit(const ui::EditOptions& controlOptions) {
  created("edit " + controlOptions.text);
  return *edits.emplace_back(std::make_unique<FakeEdit>(controlOptions));
}

ui::ComboBox& FakeForm::addComboBox(const ui::ComboBoxOptions& controlOptions) {
  created("list");
  return *lists.emplace_back(std::make_unique<FakeComboBox>(controlOptions, app_));
}

ui::Memo& FakeForm::addMemo(const ui::MemoOptions& controlOptions) {
  created("memo");
  return *memos.emplace_back(std::make_unique<FakeMemo>(controlOptions));
}

ui::GlassButton& FakeForm::addGlassButton(const ui::GlassButtonOptions& controlOptions) {
  created("button " + controlOptions.caption);
  return *buttons.emplace_back(std::make_unique<FakeGlassButton>(controlOptions, app_, log_));
}

ui::Timer& FakeForm::addTimer(int intervalMilliseconds) {
  created("timer");
  return *timers.emplace_back(std::make_unique<FakeTimer>(intervalMilliseconds, app_, log_));
}

void FakeForm::setStayOnTop(bool stayOnTop) {
  stayOnTop_ = stayOnTop;
  log_.push_back(options.caption + (stayOnTop ? " topmost" : " not topmost"));
}

void FakeForm::show() {
  // Centring happens on the first show only; later shows keep the position the form has by then.
  // With no main form, or when this is the main form, the position is left alone.
  if (!shownBefore_ && options.placement == ui::FormPlacement::MainFormCenter) {
    const FakeForm* main = app_.mainForm();
    if (main != nullptr && main != this) {
      const ui::Rect placed =
          ui::centredPlacement({main->left(), main->top(), main->width(), main->height()}, width(),
                               height(), app_.desktop);
      left_ = placed.left;
      top_ = placed.top;
    }
  }
  shownBefore_ = true;
  visible_ = true;
  log_.push_back("show " + options.caption);
}

void FakeForm::hide() {
  visible_ = false;
  log_.push_back("hide " + options.caption);
}

void FakeForm::registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) {
  log_.push_back("RegisterHotKey " + std::to_string(id) + " " + std::to_string(modifiers) + " " +
                 std::to_string(virtualKey));
  hotKeys.emplace(id, std::make_pair(modifiers, virtualKey));
}

void FakeForm::unregisterHotKey(std::int32_t id) {
  log_.push_back("UnregisterHotKey " + std::to_string(id));
  hotKeys.erase(id);
}

// When invoke returns false for the close handler, the form stays visible and the result is false.
// Otherwise the form is hidden but not destroyed, and closing the main form also marks the
// application as terminated.
bool FakeForm::requestClose() {
  if (!app_.invoke(onClose)) {
    return false;
  }
  hide();
  if (app_.mainChoice.is(*this)) {
    app_.terminated = true;
  }
  return true;
}

// The id is not looked up in hotKeys, so an unregistered one reaches the handler as well.
void FakeForm::sendHotKey(std::int64_t id) {
  app_.invoke([&] {
    if (onHotKey) {
      onHotKey(id);
    }
  });
}

namespace {

// Only bytes within the given ASCII range move, so the bytes of multi-byte UTF-8 characters pass
// unchanged. For upper case the shift is -32: 'b' (98) becomes 'B' (66).
std::string mapAscii(std::string_view text, char from, char to, int shift) {
  std::string result(text);
  for (char& c : result) {
    if (c >= from && c <= to) {
      c = static_cast<char>(c + shift);
    }
  }
  return result;
}

}  // namespace

std::string AsciiCaseMapping::toUpper(std::string_view text) const {
  return mapAscii(text, 'a', 'z', 'A' - 'a');
}

std::string AsciiCaseMapping::toLower(std::string_view text) const {
  return mapAscii(text, 'A', 'Z', 'a' - 'A');
}

std::unique_ptr<ui::Form> FakeApplication::createForm(const ui::FormOptions& options,
                                                      ui::Form* /*owner*/) {
  if (beforeCreating) {
    beforeCreating("form " + options.caption);
  }
  auto form = std::make_unique<FakeForm>(options, *this, log);
  // Only a raw pointer is kept, as the caller owns the form. The form's destructor removes it
  // through formDestroyed, so this application must outlive its forms.
  forms.push_back(form.get());
  mainChoice.formCreated(*form);
  return form;
}

void FakeApplication::formDestroyed(FakeForm& form) {
  std::erase(forms, &form);
  mainChoice.formDestroyed(form);
}

FakeForm* FakeApplication::mainForm() const {
  // The downcast relies on the chosen form being a FakeForm, as those from createForm are.
  return static_cast<FakeForm*>(mainChoice.get());
}

void FakeApplication::advance(std::int64_t milliseconds) {
  for (std::int64_t passed = 0; passed < milliseconds; ++passed) {
    // The clock moves before the timers tick, so a handler reads the time at which it is due.
    // advance(250) fires a freshly started 100 ms timer at 100 and 200.
    ++clock.now;
    // A handler may make or destroy forms and timers; the lists are taken afresh each time.
    for (std::size_t f = 0; f < forms.size(); ++f) {
      FakeForm* form = forms[f];
      for (std::size_t t = 0; t < form->timers.size(); ++t) {
        form->timers[t]->tick();
        // The handler may have destroyed this form. Only the pointer is compared, and the loop is
        // left before its condition would read the timers of a form that is gone.
        if (f >= forms.size() || forms[f] != form) {
          break;
        }
      }
    }
  }
}

void FakeApplication::run(ui::Form& form) {
  // The main form is settled before it is shown, since show looks it up for placement. There is no
  // message loop: run returns as soon as whileRunning does.
  mainChoice.runWith(form);
  form.show();
  if (whileRunning) {
    whileRunning();
  }
}

void FakeApplication::showModal(ui::Form& form) {
  auto& dialog = dynamic_cast<FakeForm&>(form);
  log.push_back("showModal " + dialog.options.caption);
  dialog.show();
  // The hook acts as the user while the dialog is open. If it closes the dialog through
  // requestClose, the hide below logs a second "hide" line.
  if (whileModal) {
    whileModal(dialog);
  }
  dialog.hide();
}

void FakeApplication::showErrorBox(const std::string& title, const std::string& text) {
  log.push_back("error " + text);
  errorBoxes.emplace_back(title, text);
}

void FakeApplication::showRunTimeErrorBox(const std::string& text) {
  log.push_back("run-time error " + text);
  runTimeErrorBoxes.push_back(text);
}

// Only records the code and returns, so the caller carries on after it, unlike with a real exit.
void FakeApplication::exitProcess(int code) {
  log.push_back("exit " + std::to_string(code));
  exitCode = code;
}

void FakeApplication::setClipboardText(const std::string& text) {
  if (clipboardHeldByAnother) {
    throw core::EClipboardError("アクセスが拒否されました");
  }
  clipboard = text;
}

std::uint16_t FakeApplication::globalAddAtom(std::string_view name) {
  log.push_back("GlobalAddAtom " + std::string(name));
  // The attempt is logged even when it fails; 0 is the system's own sign that no atom was added.
  if (atomTableFull) {
    return 0;
  }
  auto it = atoms.find(name);
  if (it == atoms.end()) {
    it = atoms.emplace(std::string(name), std::make_pair(nextAtom++, 0)).first;
  }
  // Adding a name again returns the same atom and raises its count, so a name added twice needs
  // two deletes before it goes.
  ++it->second.second;
  return it->second.first;
}

void FakeApplication::globalDeleteAtom(std::uint16_t atom) {
  log.push_back("GlobalDeleteAtom " + std::to_string(atom));
  for (auto it = atoms.begin(); it != atoms.end(); ++it) {
    if (it->second.first == atom) {
      if (--it->second.second == 0) {
        atoms.erase(it);
      }
      // Returning at once matters after the erase, which invalidates the iterator. An unknown atom
      // is logged and otherwise ignored.
      return;
    }
  }
}

}  // namespace hayamiru::tests
