// Hayamiru.exe with its dialog's window refused by the platform: the program as shipped in
// every other respect, for the end-to-end check of an error outside every handler.

#include <windows.h>

#include "hayamiru/win32/win32_application.h"
#include "hayamiru_program.h"
#include "support/failing_creation_application.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  const auto platform = hayamiru::win32::createApplication();
  hayamiru::testing::FailingCreationApplication application(*platform, 2);
  return hayamiru::runHayamiru(application);
}
