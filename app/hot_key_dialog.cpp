/*
 * Lets the user pick the hot key from two lists and passes the pick to the settings file and the
 * main window. FormCreate fills the lists from the core tables before it selects the stored
 * entries, so a list index is also a row number in its table. A change in either list ends in
 * cb_KeyAdd2Change, which handles both indices together.
 */
#include "hot_key_dialog.h"

#include "hayamiru/core/hot_key_dialog_text.h"
#include "hayamiru/core/hot_key_tables.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/ui/startup_timeline.h"
#include "layout.h"
#include "main_window.h"

namespace hayamiru {

namespace {

// Clears the list first, so that filling it again does not double the rows.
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
      form_(application.createForm(layout::hotKeyDialog(), &mainForm.form())),
      Label5(form_->addLabel(layout::modifierCaption())),
      Label1(form_->addLabel(layout::keyCaption())),
      cb_KeyAdd2(form_->addComboBox(layout::modifierList())),
      cb_Key2(form_->addComboBox(layout::keyList())),
      Memo1(form_->addMemo(layout::instructions())) {
  cb_KeyAdd2.onChange = [this] { cb_KeyAdd2Change(); };
  cb_Key2.onChange = [this] { cb_KeyAdd2Change(); };
  // Where the desktop answers later whether it took the hot key, the text follows its answer.
  app_.onHotKeyInstructionTextChanged = [this] { showInstructionText(); };
}

// The callback holds this object's address and the application lives on, so it has to be taken
// back here.
TForm4::~TForm4() {
  app_.onHotKeyInstructionTextChanged = nullptr;
}

void TForm4::FormCreate() {
  fill(cb_KeyAdd2, core::kModifierTable);
  fill(cb_Key2, core::kKeyTable);
  {
    const core::TMemIniFile ini(app_.settingsFilePath(), app_.fileAccess(), app_.caseMapping());
    const core::HotKeyChoice stored = core::readHotKeyChoice(ini);
    ui::markStartup(ui::StartupStep::DialogSettingsRead);
    // A stored index that names no item leaves the list without a selection.
    cb_KeyAdd2.setItemIndex(stored.modifierIndex);
    cb_Key2.setItemIndex(stored.keyIndex);
  }
  showInstructionText();
}

// Clearing first lets a later answer replace the text instead of adding a line to it.
void TForm4::showInstructionText() {
  Memo1.clear();
  Memo1.addLine(app_.hotKeyInstructionText());
}

void TForm4::cb_KeyAdd2Change() {
  const core::HotKeyChoice choice{cb_KeyAdd2.itemIndex(), cb_Key2.itemIndex()};
  {
    // The file is loaded again for each change, so the main window's settings in it are kept.
    core::TMemIniFile ini(app_.settingsFilePath(), app_.fileAccess(), app_.caseMapping());
    core::writeHotKeyChoice(ini, choice);
    ini.UpdateFile();
  }
  // Form3 gets the choice after the file is written: if saving throws, it keeps the old indices.
  Form3.int_cb_KeyAdd2 = choice.modifierIndex;
  Form3.int_cb_Key2 = choice.keyIndex;
}

}  // namespace hayamiru
