#include "hayamiru_program.h"

#include <memory>

#include "hayamiru_unit1.h"
#include "unit4.h"

namespace hayamiru {

int runHayamiru(ui::Application& application) {
  // Each window object exists, with its stored layout, before its creation handler runs; an
  // error in a creation handler is shown and start-up goes on.
  auto form3 = std::make_unique<TForm3>(application);
  application.invoke([&] { form3->FormCreate(); });
  auto form4 = std::make_unique<TForm4>(application, *form3);
  application.invoke([&] { form4->FormCreate(); });
  form3->Form4 = form4.get();
  application.onToggleRequested = [&] { application.invoke([&] { form3->ToggleStartStop(); }); };

  application.run(form3->form());

  // The window created last goes first; the main window is hidden before it lets go of the
  // hot key.
  application.onToggleRequested = nullptr;
  form3->Form4 = nullptr;
  form4.reset();
  form3->form().hide();
  application.invoke([&] { form3->FormDestroy(); });
  form3.reset();
  return 0;
}

}  // namespace hayamiru
