#include "hayamiru_program.h"

#include <exception>
#include <memory>
#include <string_view>

#include "hayamiru/ui/startup_timeline.h"
#include "hot_key_dialog.h"
#include "main_window.h"

namespace hayamiru {

int runHayamiru(ui::Application& application) {
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm4> form4;

  // The window created last goes first; the main window is hidden before it lets go of the
  // hot key. The end of the logon session runs this from inside the loop, so it leaves
  // nothing for a second run to do.
  const auto shutDown = [&] {
    application.onToggleRequested = nullptr;
    if (form3) {
      form3->Form4 = nullptr;
    }
    form4.reset();
    if (form3) {
      form3->form().hide();
      application.invoke([&] { form3->FormDestroy(); });
      form3.reset();
    }
  };

  std::string_view place = "メインウィンドウの作成中";
  try {
    // Each window object exists, with its stored layout, before its creation handler runs; an
    // error in a creation handler is shown and start-up goes on.
    using ui::StartupStep;
    form3 = std::make_unique<TForm3>(application);
    ui::markStartup(StartupStep::MainWindowMade);
    application.invoke([&] { form3->FormCreate(); });
    ui::markStartup(StartupStep::MainWindowCreated);
    place = "ダイアログの作成中";
    form4 = std::make_unique<TForm4>(application, *form3);
    ui::markStartup(StartupStep::DialogMade);
    application.invoke([&] { form4->FormCreate(); });
    ui::markStartup(StartupStep::DialogCreated);
    form3->Form4 = form4.get();
    application.onToggleRequested = [&] { application.invoke([&] { form3->ToggleStartStop(); }); };

    place = "メッセージループの実行中";
    application.onEndSession = shutDown;
    application.run(form3->form());
    application.onEndSession = nullptr;

    place = "終了処理中";
    shutDown();
  } catch (...) {
    application.onEndSession = nullptr;
    application.onToggleRequested = nullptr;
    application.showRunTimeError(std::current_exception(), place);
    return 1;
  }
  return 0;
}

}  // namespace hayamiru
