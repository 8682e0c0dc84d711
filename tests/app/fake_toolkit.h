#pragma once

// An in-memory back end of the window toolkit. It does what a real back end does with the
// program's calls (texts, enabled and bold states, selections, topmost, hot keys, atoms,
// the clipboard) and records the calls in order, so that tests can work the windows like a
// person and check the exact sequence of effects.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/ui/application.h"

namespace hayamiru::testing {

class FakeApplication;

// Every call that matters for ordering, as one readable line each.
using CallLog = std::vector<std::string>;

class FakeLabel : public ui::Label {
 public:
  FakeLabel(const ui::LabelOptions& given, CallLog& log)
      : options(given), text_(given.text), log_(log) {}
  std::string text() const override { return text_; }
  void setText(const std::string& text) override;
  ui::Rect bounds() const override { return options.bounds; }
  ui::LabelOptions options;

 private:
  std::string text_;
  CallLog& log_;
};

class FakeEdit : public ui::Edit {
 public:
  explicit FakeEdit(const ui::EditOptions& given) : options(given), text_(given.text) {}
  std::string text() const override { return text_; }
  void setText(const std::string& text) override { text_ = text; }
  ui::EditOptions options;

 private:
  std::string text_;
};

class FakeComboBox : public ui::ComboBox {
 public:
  FakeComboBox(const ui::ComboBoxOptions& given, FakeApplication& app)
      : options(given), app_(app) {}
  void clear() override;
  void addItem(const std::string& text) override { items_.push_back(text); }
  int itemCount() const override { return static_cast<int>(items_.size()); }
  std::string itemText(int index) const override { return items_.at(index); }
  int itemIndex() const override { return index_; }
  void setItemIndex(int index) override;

  // The user picks an item with the mouse or the keyboard.
  void choose(int index);
  ui::ComboBoxOptions options;

 private:
  std::vector<std::string> items_;
  int index_ = -1;
  FakeApplication& app_;
};

class FakeMemo : public ui::Memo {
 public:
  explicit FakeMemo(const ui::MemoOptions& given) : options(given) {}
  void clear() override { text_.clear(); }
  void addLine(const std::string& text) override { text_ += text + "\r\n"; }
  std::string text() const override { return text_; }
  ui::MemoOptions options;

 private:
  std::string text_;
};

class FakeGlassButton : public ui::GlassButton {
 public:
  FakeGlassButton(const ui::GlassButtonOptions& given, FakeApplication& app, CallLog& log)
      : options(given), caption_(given.caption), bold_(given.font.bold), app_(app), log_(log) {}
  std::string caption() const override { return caption_; }
  void setCaption(const std::string& caption) override { caption_ = caption; }
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override;
  bool bold() const override { return bold_; }
  void setBold(bool bold) override { bold_ = bold; }

  // A press and release of a mouse button over the button, as the real button reports it:
  // nothing while disabled; the press first; a click only for the left button.
  void press(ui::MouseButton button);
  void click() { press(ui::MouseButton::Left); }
  ui::GlassButtonOptions options;

 private:
  std::string caption_;
  bool enabled_ = true;
  bool bold_;
  FakeApplication& app_;
  CallLog& log_;
};

class FakeTimer : public ui::Timer {
 public:
  FakeTimer(int period, FakeApplication& app, CallLog& log)
      : interval(period), app_(app), log_(log) {}
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override;
  // One period has passed.
  void fire();
  const int interval;
  bool failToEnable = false;

 private:
  bool enabled_ = false;
  FakeApplication& app_;
  CallLog& log_;
};

class FakeForm : public ui::Form {
 public:
  FakeForm(const ui::FormOptions& given, FakeApplication& app, CallLog& log)
      : options(given),
        top_(given.top),
        left_(given.left),
        stayOnTop_(given.stayOnTop),
        app_(app),
        log_(log) {}

  ui::Label& addLabel(const ui::LabelOptions& controlOptions) override;
  ui::Edit& addEdit(const ui::EditOptions& controlOptions) override;
  ui::ComboBox& addComboBox(const ui::ComboBoxOptions& controlOptions) override;
  ui::Memo& addMemo(const ui::MemoOptions& controlOptions) override;
  ui::GlassButton& addGlassButton(const ui::GlassButtonOptions& controlOptions) override;
  ui::Timer& addTimer(int intervalMilliseconds) override;

  std::string caption() const override { return options.caption; }
  int top() const override { return top_; }
  int left() const override { return left_; }
  void setTop(int top) override { top_ = top; }
  void setLeft(int left) override { left_ = left; }
  // A frame of 8 pixels on each side and a caption bar of 23, as on Windows at 96 dpi.
  int width() const override { return options.clientWidth + 16; }
  int height() const override { return options.clientHeight + 39; }
  bool stayOnTop() const override { return stayOnTop_; }
  void setStayOnTop(bool stayOnTop) override;
  bool visible() const override { return visible_; }
  void show() override;
  void hide() override;
  void registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) override;
  void unregisterHotKey(std::int32_t id) override;

  // The user asks the window to close; true when it closed.
  bool requestClose();
  // The system delivers a hot-key message with this identifier.
  void sendHotKey(std::int64_t id);

  // Registrations held now: identifier to (modifiers, key).
  std::map<std::int32_t, std::pair<unsigned, unsigned>> hotKeys;
  ui::FormOptions options;
  std::vector<std::unique_ptr<FakeGlassButton>> buttons;
  std::vector<std::unique_ptr<FakeLabel>> labels;
  std::vector<std::unique_ptr<FakeEdit>> edits;
  std::vector<std::unique_ptr<FakeComboBox>> lists;
  std::vector<std::unique_ptr<FakeMemo>> memos;
  std::vector<std::unique_ptr<FakeTimer>> timers;
  // Kind and stored text of each control in the order the form was asked for them.
  std::vector<std::string> creationOrder;

 private:
  // Lets the application fail the step, then notes the control.
  void created(std::string what);

  int top_;
  int left_;
  bool stayOnTop_;
  bool visible_ = false;
  FakeApplication& app_;
  CallLog& log_;
};

class FakeMonotonicClock : public core::MonotonicClock {
 public:
  std::int64_t nowMilliseconds() override { return now; }
  std::int64_t now = 5'000'000;
};

class FakeLocalClock : public core::LocalClock {
 public:
  core::LocalDateTime now() override { return value; }
  core::LocalDateTime value{2024, 4, 5, 21, 7, 12, 345};
};

class FakeRegionalSettings : public core::RegionalSettings {
 public:
  core::Separators separators() const override { return value; }
  core::Separators value;
};

// ASCII letters only; the full mapping is the platform's and is tested with it.
class AsciiCaseMapping : public core::CaseMapping {
 public:
  std::string toUpper(std::string_view text) const override;
  std::string toLower(std::string_view text) const override;
};

class FakeApplication : public ui::Application {
 public:
  explicit FakeApplication(core::FileAccess& files) : files_(files) {}

  std::unique_ptr<ui::Form> createForm(const ui::FormOptions& options, ui::Form* owner) override;
  // Shows the main window, then plays `whileRunning` as the user's session; the loop ends
  // when the main window has closed or the session is over.
  void run(ui::Form& mainForm) override;
  void showModal(ui::Form& form) override;
  void showErrorBox(const std::string& title, const std::string& text) override;
  void showRunTimeErrorBox(const std::string& text) override;
  // Notes the exit code; the session played by whileRunning should end there.
  void exitProcess(int code) override;

  core::MonotonicClock& monotonicClock() override { return clock; }
  core::LocalClock& localClock() override { return localTime; }
  core::FileAccess& fileAccess() override { return files_; }
  const core::CaseMapping& caseMapping() const override { return caseMapping_; }
  const core::RegionalSettings& regionalSettings() const override { return regional; }
  std::string executablePath() const override { return exePath; }
  ui::WorkArea workArea() const override { return area; }
  void setClipboardText(const std::string& text) override;
  std::uint16_t globalAddAtom(std::string_view name) override;
  void globalDeleteAtom(std::uint16_t atom) override;
  std::string hotKeyInstructionText() const override {
    return instructionText.empty() ? ui::Application::hotKeyInstructionText() : instructionText;
  }

  // Every form this application made, in order of creation (owned by the program).
  std::vector<FakeForm*> forms;
  FakeForm* mainForm = nullptr;
  bool terminated = false;

  std::function<void()> whileRunning;
  std::function<void(FakeForm&)> whileModal;

  std::vector<std::pair<std::string, std::string>> errorBoxes;
  std::vector<std::string> runTimeErrorBoxes;
  std::optional<int> exitCode;
  // Runs before each form and control is made, with what is being made ("form " and the
  // caption, or an entry of FakeForm::creationOrder); it may throw to make that step fail.
  std::function<void(const std::string&)> beforeCreating;
  CallLog log;
  FakeMonotonicClock clock;
  FakeLocalClock localTime;
  FakeRegionalSettings regional;
  std::string exePath = "C:\\Tools\\Hayamiru.exe";
  ui::WorkArea area{0, 0, 1920, 1040};
  std::string clipboard = "(previous content)";
  bool clipboardHeldByAnother = false;
  // Global atom table: name to (atom, reference count).
  std::map<std::string, std::pair<std::uint16_t, int>, std::less<>> atoms;
  std::uint16_t nextAtom = 0xC001;
  bool atomTableFull = false;
  std::string instructionText;  // empty: the Windows text

 private:
  core::FileAccess& files_;
  AsciiCaseMapping caseMapping_;
};

}  // namespace hayamiru::testing
