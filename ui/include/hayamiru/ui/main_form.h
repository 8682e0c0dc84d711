#pragma once

#include "hayamiru/ui/form.h"

namespace hayamiru::ui {

// Which of the program's forms is its main one: the first form made, as with the platform the
// program was made for, so that a dialog can be placed on it before the loop runs; the one
// handed to Application::run from then on; none once that form is gone.
class MainFormChoice {
 public:
  void formCreated(Form& form) {
    if (main_ == nullptr) {
      main_ = &form;
    }
  }
  void runWith(Form& form) { main_ = &form; }
  void formDestroyed(const Form& form) {
    if (main_ == &form) {
      main_ = nullptr;
    }
  }

  Form* get() const { return main_; }
  bool is(const Form& form) const { return main_ == &form; }

 private:
  Form* main_ = nullptr;
};

}  // namespace hayamiru::ui
