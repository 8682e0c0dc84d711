#include "unit4.h"

#include "hayamiru/core/hotkey_dialog_text.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru_unit1.h"

namespace hayamiru {

namespace {

const ui::Font kDialogFont{"Tahoma", 11, false, ui::Charset::Default};
const ui::Font kListFont{"Meiryo UI", 13, false, ui::Charset::ShiftJis};
const ui::Font kMemoFont{"Meiryo UI", 12, false, ui::Charset::ShiftJis};

ui::FormSpec dialogSpec() {
  ui::FormSpec spec;
  spec.caption = "スタート/ストップボタンを操作";
  spec.clientWidth = 266;
  spec.clientHeight = 249;
  spec.border = ui::BorderStyle::Dialog;
  spec.placement = ui::FormPlacement::MainFormCenter;
  spec.font = kDialogFont;
  return spec;
}

ui::LabelSpec labelSpec(ui::Rect bounds, std::string_view caption) {
  ui::LabelSpec spec;
  spec.bounds = bounds;
  spec.font = kListFont;
  spec.text = std::string(caption);
  return spec;
}

ui::ComboBoxSpec listSpec(ui::Rect bounds) {
  ui::ComboBoxSpec spec;
  spec.bounds = bounds;
  spec.font = kListFont;
  spec.dropDownCount = 8;
  spec.tabStop = false;
  return spec;
}

ui::MemoSpec memoSpec() {
  ui::MemoSpec spec;
  spec.bounds = {8, 80, 248, 160};
  spec.font = kMemoFont;
  spec.verticalScrollBar = true;
  spec.wordWrap = true;
  spec.tabStop = false;
  return spec;
}

template <std::size_t N>
void fill(ui::ComboBox& list, const std::array<std::string_view, N>& items) {
  list.clear();
  for (const std::string_view item : items) {
    list.addItem(std::string(item));
  }
}

}  // namespace

TForm4::TForm4(ui::Application& application, TForm3& mainForm)
    : app_(application),
      Form3(mainForm),
      form_(application.createForm(dialogSpec(), &mainForm.form())),
      Label5(form_->addLabel(labelSpec({8, 11, 96, 17}, "同時押し補助キー"))),
      Label1(form_->addLabel(labelSpec({8, 45, 117, 17}, "スタート/ストップ用キー"))),
      cb_KeyAdd2(form_->addComboBox(listSpec({136, 8, 120, 25}))),
      cb_Key2(form_->addComboBox(listSpec({136, 42, 120, 25}))),
      Memo1(form_->addMemo(memoSpec())) {
  cb_KeyAdd2.onChange = [this] { cb_KeyAdd2Change(); };
  cb_Key2.onChange = [this] { cb_KeyAdd2Change(); };
}

void TForm4::FormCreate() {
  fill(cb_KeyAdd2, core::kModifierItems);
  fill(cb_Key2, core::kKeyItems);
  {
    const core::TMemIniFile ini(core::userSettingsPath(app_.executablePath()), app_.fileAccess(),
                                app_.caseMapping());
    const core::HotKeyChoice stored = core::readHotKeyChoice(ini);
    cb_KeyAdd2.setItemIndex(
        core::selectionForStoredIndex(stored.modifierIndex, cb_KeyAdd2.itemCount()));
    cb_Key2.setItemIndex(core::selectionForStoredIndex(stored.keyIndex, cb_Key2.itemCount()));
  }
  Memo1.clear();
  Memo1.addLine(app_.hotKeyInstructionText());
}

void TForm4::cb_KeyAdd2Change() {
  const core::HotKeyChoice choice{cb_KeyAdd2.itemIndex(), cb_Key2.itemIndex()};
  {
    core::TMemIniFile ini(core::userSettingsPath(app_.executablePath()), app_.fileAccess(),
                          app_.caseMapping());
    core::writeHotKeyChoice(ini, choice);
    ini.UpdateFile();
  }
  Form3.int_cb_KeyAdd2 = choice.modifierIndex;
  Form3.int_cb_Key2 = choice.keyIndex;
}

}  // namespace hayamiru
