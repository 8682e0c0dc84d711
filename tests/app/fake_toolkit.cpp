/*
 * Plays the user interface toolkit in memory, so that tests can drive windows and look at what
 * happened. Labels, buttons, timers, forms and the application append to a log, which lets a test
 * check the order of effects across them. Simulated user actions such as press, choose, fire and
 * sendHotKey run the handlers through the application's invoke, while plain setters change state
 * without calling handlers. Hooks like beforeCreating, whileRunning and whileModal let a test step
 * in at fixed moments, and failure switches make chosen calls fail.
 */
#include "app/fake_toolkit.h"

#include <algorithm>

namespace hayamiru::testing {

void FakeLabel::setText(const std::string& text) {
  text_ = text;
  log_.push_back("display " + text);
}

void FakeComboBox::clear() {
  items_.clear();
  index_ = -1;
}

// An index outside the list clears the selection instead of failing; onChange is not run, unlike
// in choose.
void FakeComboBox::setItemIndex(int index) {
  index_ = (index >= 0 && index < itemCount()) ? index : -1;
}

void FakeComboBox::choose(int index) {
  setItemIndex(index);
  app_.invoke(onChange);
}

void FakeGlassButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  log_.push_back(options.caption + (enabled ? " enabled" : " disabled"));
}

// The mouse-down handler runs for whichever button is pressed, the click handler for the left one
// alone.
void FakeGlassButton::press(ui::MouseButton button) {
  if (!enabled_) {
    return;
  }
  if (onMouseDown) {
    app_.invoke([&] { onMouseDown(button); });
  }
  // enabled_ is tested again because the mouse-down handler may have disabled the button, in which
  // case no click follows.
  if (button == ui::MouseButton::Left && enabled_) {
    app_.invoke(onClick);
  }
}

void FakeTimer::setEnabled(bool enabled) {
  // Thrown before anything changes, so after a failed start the timer keeps its earlier state and
  // the log shows no "timer on".
  if (enabled && failToEnable) {
    throw core::ETimerError();
  }
  enabled_ = enabled;
  log_.push_back(enabled ? "timer on" : "timer off");
}

// A timer that is off ignores this, so a test may fire without asking first.
void FakeTimer::fire() {
  if (enabled_) {
    app_.invoke(onTimer);
  }
}

void FakeForm::created(std::string what) {
  // The hook runs before the control is recorded or built; if it throws, creationOrder and the
  // control lists stay as they were.
  if (app_.beforeCreating) {
    app_.beforeCreating(what);
  }
  creationOrder.push_back(std::move(what));
}

ui::Label& FakeForm::addLabel(const ui::LabelOptions& controlOptions) {
  created("label " + controlOptions.text);
  // The control lives on the heap, so the returned reference stays good when later additions make
  // the list grow.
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

bool FakeForm::requestClose() {
  // A false result from invoke keeps the form visible and the application running.
  if (!app_.invoke(onClose)) {
    return false;
  }
  hide();
  // mainForm is set by run, so closing a form before that hides it without marking the application
  // as terminated.
  if (this == app_.mainForm) {
    app_.terminated = true;
  }
  return true;
}

void FakeForm::sendHotKey(std::int64_t id) {
  app_.invoke([&] {
    if (onHotKey) {
      onHotKey(id);
    }
  });
}

namespace {

// Bytes outside from..to are copied unchanged, which keeps multi-byte UTF-8 characters intact. For
// upper case the shift is 'A' - 'a' = -32, so 'a' (97) becomes 'A' (65).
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
  // The caller owns the form; only a raw pointer is kept here, so it may be used just as long as
  // the caller keeps the form alive.
  forms.push_back(form.get());
  return form;
}

void FakeApplication::run(ui::Form& form) {
  // Set before the hook runs, so that a requestClose made from whileRunning recognises the main
  // form.
  mainForm = &dynamic_cast<FakeForm&>(form);
  form.show();
  if (whileRunning) {
    whileRunning();
  }
}

// There is no event loop: whileModal acts as the user, and the dialog is hidden as soon as it
// returns.
void FakeApplication::showModal(ui::Form& form) {
  auto& dialog = dynamic_cast<FakeForm&>(form);
  log.push_back("showModal " + dialog.options.caption);
  dialog.show();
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

// Only records the code and returns, so the code after the call goes on running in a test.
void FakeApplication::exitProcess(int code) {
  log.push_back("exit " + std::to_string(code));
  exitCode = code;
}

void FakeApplication::setClipboardText(const std::string& text) {
  // Thrown before the assignment, so the earlier clipboard text survives a failed copy.
  if (clipboardHeldByAnother) {
    throw core::EClipboardError("アクセスが拒否されました");
  }
  clipboard = text;
}

std::uint16_t FakeApplication::globalAddAtom(std::string_view name) {
  log.push_back("GlobalAddAtom " + std::string(name));
  // The attempt is already logged, but no atom or count is added; 0 tells the caller that it
  // failed.
  if (atomTableFull) {
    return 0;
  }
  auto it = atoms.find(name);
  if (it == atoms.end()) {
    it = atoms.emplace(std::string(name), std::make_pair(nextAtom++, 0)).first;
  }
  // Atoms are counted by use: adding the same name twice returns the same number and leaves a
  // count of 2, so two deletions are needed to remove it.
  ++it->second.second;
  return it->second.first;
}

void FakeApplication::globalDeleteAtom(std::uint16_t atom) {
  log.push_back("GlobalDeleteAtom " + std::to_string(atom));
  // The table is keyed by name, so the number has to be searched for; one that is not found
  // changes nothing beyond the log.
  for (auto it = atoms.begin(); it != atoms.end(); ++it) {
    if (it->second.first == atom) {
      if (--it->second.second == 0) {
        atoms.erase(it);
      }
      // Leaving at once matters after the erase, since the loop must not advance an iterator to a
      // removed entry.
      return;
    }
  }
}

}  // namespace hayamiru::testing
