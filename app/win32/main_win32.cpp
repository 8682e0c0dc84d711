// The Windows program's entry: the Win32 back end of our toolkit, then the program itself.

#include <windows.h>

#include "hayamiru/ui/startup_timeline.h"
#include "hayamiru/win32/win32_application.h"
#include "hayamiru_program.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  hayamiru::win32::beginStartupTimelineIfAsked();
  hayamiru::ui::markStartup(hayamiru::ui::StartupStep::ProcessEntry);
  const auto application = hayamiru::win32::createApplication();
  hayamiru::ui::markStartup(hayamiru::ui::StartupStep::ToolkitReady);
  return hayamiru::runHayamiru(*application);
}
