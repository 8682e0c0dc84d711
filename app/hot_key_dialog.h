#pragma once

#include <memory>

#include "hayamiru/ui/application.h"
#include "hayamiru/ui/form.h"

namespace hayamiru {

class TForm3;

// The hot-key dialog: a modifier list, a key list and an instruction text. Every change of
// either list is saved at once and handed to the main window, which registers it when the
// dialog closes.
class TForm4 {
 public:
  TForm4(ui::Application& application, TForm3& mainForm);
  ~TForm4();
  TForm4(const TForm4&) = delete;
  TForm4& operator=(const TForm4&) = delete;

  ui::Form& form() { return *form_; }

  void FormCreate();
  void cb_KeyAdd2Change();

 private:
  void showInstructionText();

  ui::Application& app_;
  TForm3& Form3;
  std::unique_ptr<ui::Form> form_;

 public:
  // Declared in creation order.
  ui::Label& Label5;
  ui::Label& Label1;
  ui::ComboBox& cb_KeyAdd2;
  ui::ComboBox& cb_Key2;
  ui::Memo& Memo1;
};

}  // namespace hayamiru
