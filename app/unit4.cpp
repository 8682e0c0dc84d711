/*
 * Runs the dialog in which the user picks the start/stop hot key from two lists, one for the
 * modifier and one for the key. The constructor builds the controls and connects their handlers;
 * FormCreate then fills the lists, selects the stored choice and shows the instruction text. A
 * change in either list writes both indexes to the settings file and then copies them into the
 * main form. The text in the memo comes from the application object, which can also ask for it to
 * be shown again.
 */
#include "unit4.h"

#include "hayamiru/core/hotkey_dialog_text.h"
#include "hayamiru/core/hotkey_tables.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru_unit1.h"

namespace hayamiru {

namespace {

const ui::Font kDialogFont{"Tahoma", 11, false, ui::Charset::Default};
const ui::Font kListFont{"Meiryo UI", 13, false, ui::Charset::ShiftJis};
const ui::Font kMemoFont{"Meiryo UI", 12, false, ui::Charset::ShiftJis};

ui::FormOptions dialogOptions() {
  ui::FormOptions options;
  options.caption = "スタート/ストップボタンを操作";
  options.clientWidth = 266;
  options.clientHeight = 249;
  options.border = ui::BorderStyle::Dialog;
  options.placement = ui::FormPlacement::MainFormCenter;
  options.font = kDialogFont;
  return options;
}

// The caption is copied into the options, so the view need not outlive this call.
ui::LabelOptions labelOptions(ui::Rect bounds, std::string_view caption) {
  ui::LabelOptions options;
  options.bounds = bounds;
  options.font = kListFont;
  options.text = std::string(caption);
  return options;
}

ui::ComboBoxOptions listOptions(ui::Rect bounds) {
  ui::ComboBoxOptions options;
  options.bounds = bounds;
  options.font = kListFont;
  options.dropDownCount = 8;
  options.tabStop = false;
  return options;
}

ui::MemoOptions memoOptions() {
  ui::MemoOptions options;
  options.bounds = {8, 80, 248, 160};
  options.font = kMemoFont;
  options.verticalScrollBar = true;
  options.wordWrap = true;
  options.tabStop = false;
  return options;
}

// Items go in by table order, so an item's index in the list is also its row in the table.
// Clearing first keeps a second call from doubling the entries.
template <typename Row, std::size_t N>
void fill(ui::ComboBox& list, const std::array<Row, N>& table) {
  list.clear();
  for (const Row& row : table) {
    list.addItem(std::string(row.caption));
  }
}

}  // namespace

TForm4::TForm4(ui::Application& application, TForm3& mainForm)
    : app_(application),
      Form3(mainForm),
      form_(application.createForm(dialogOptions(), &mainForm.form())),
      Label5(form_->addLabel(labelOptions({8, 11, 96, 17}, "同時押し補助キー"))),
      Label1(form_->addLabel(labelOptions({8, 45, 117, 17}, "スタート/ストップ用キー"))),
      cb_KeyAdd2(form_->addComboBox(listOptions({136, 8, 120, 25}))),
      cb_Key2(form_->addComboBox(listOptions({136, 42, 120, 25}))),
      Memo1(form_->addMemo(memoOptions())) {
  // Both lists share one handler because the two indexes are saved together as one choice.
  cb_KeyAdd2.onChange = [this] { cb_KeyAdd2Change(); };
  cb_Key2.onChange = [this] { cb_KeyAdd2Change(); };
  // Where the desktop answers later whether it took the hot key, the text follows its answer.
  app_.onHotKeyInstructionTextChanged = [this] { showInstructionText(); };
}

// The callback holds a pointer to this form, and the application may call it after the form is
// gone, so it is taken out here.
TForm4::~TForm4() {
  app_.onHotKeyInstructionTextChanged = nullptr;
}

void TForm4::FormCreate() {
  // The lists must be filled before a selection is made, since their item counts are passed along
  // with the stored indexes below.
  fill(cb_KeyAdd2, core::kModifierTable);
  fill(cb_Key2, core::kKeyTable);
  {
    const core::TMemIniFile ini(app_.settingsFilePath(), app_.fileAccess(), app_.caseMapping());
    const core::HotKeyChoice stored = core::readHotKeyChoice(ini);
    cb_KeyAdd2.setItemIndex(
        core::selectionForStoredIndex(stored.modifierIndex, cb_KeyAdd2.itemCount()));
    cb_Key2.setItemIndex(core::selectionForStoredIndex(stored.keyIndex, cb_Key2.itemCount()));
  }
  showInstructionText();
}

// Replaces the memo's whole text, so repeated answers from the desktop do not pile up.
void TForm4::showInstructionText() {
  Memo1.clear();
  Memo1.addLine(app_.hotKeyInstructionText());
}

// Runs for either list and reads both, so changing only the key writes the current modifier again
// too. With item 2 chosen in the first list and item 5 in the second, the pair (2, 5) goes to the
// file and to the main form.
void TForm4::cb_KeyAdd2Change() {
  const core::HotKeyChoice choice{cb_KeyAdd2.itemIndex(), cb_Key2.itemIndex()};
  {
    core::TMemIniFile ini(app_.settingsFilePath(), app_.fileAccess(), app_.caseMapping());
    core::writeHotKeyChoice(ini, choice);
    ini.UpdateFile();
  }
  Form3.int_cb_KeyAdd2 = choice.modifierIndex;
  Form3.int_cb_Key2 = choice.keyIndex;
}

}  // namespace hayamiru
