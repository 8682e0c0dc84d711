// The Windows program's entry: the Win32 back end of our toolkit, then the program itself.

#include <windows.h>

#include <objbase.h>

#include "hayamiru/win32/win32_application.h"
#include "hayamiru_program.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  // The user-interface thread is a single-threaded apartment for the life of the process, as
  // the system's shell dialogs and the clipboard expect.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int exitCode = 0;
  {
    const auto application = hayamiru::win32::createApplication();
    exitCode = hayamiru::runHayamiru(*application);
  }
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return exitCode;
}
