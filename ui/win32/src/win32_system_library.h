#pragma once

#include <windows.h>

namespace hayamiru::win32 {

// Loads one of the system's own DLLs (`name` without a folder, "oleacc.dll") from the system
// folder and nowhere else. The program's own folder is searched first for a bare name, and a
// portable program is often run from Downloads, where anything of that name may lie beside it.
// Null when the system has no such DLL.
HMODULE loadSystemLibrary(const wchar_t* name);

}  // namespace hayamiru::win32
