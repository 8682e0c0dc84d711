#include <windows.h>

#include <cstdint>

#include "hayamiru/ui/startup_timeline.h"
#include "hayamiru/win32/win32_application.h"

namespace hayamiru::win32 {

namespace {

using PreciseTimeFunction = VOID(WINAPI*)(LPFILETIME);

// Both in 100 ns units since 1601, as the system keeps them.
std::int64_t processCreationTime = 0;
PreciseTimeFunction systemTime = GetSystemTimeAsFileTime;

std::int64_t ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

std::int64_t microsecondsSinceCreation() {
  FILETIME now{};
  systemTime(&now);
  return (ticks(now) - processCreationTime) / 10;
}

}  // namespace

void beginStartupTimelineIfAsked() {
  char value[4] = {};
  const DWORD length = GetEnvironmentVariableA(ui::kStartupTimelineVariable, value, sizeof value);
  if (length == 0 || length >= sizeof value || !ui::startupTimelineSwitchedOn(value)) {
    return;
  }
  FILETIME creation{};
  FILETIME exit{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    return;
  }
  processCreationTime = ticks(creation);
  // The plain system time steps by up to 16 ms on Windows before 8; the precise one is newer.
  if (HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll")) {
    if (FARPROC precise = GetProcAddress(kernel32, "GetSystemTimePreciseAsFileTime")) {
      systemTime = reinterpret_cast<PreciseTimeFunction>(reinterpret_cast<void*>(precise));
    }
  }
  ui::beginStartupTimeline(microsecondsSinceCreation);
}

}  // namespace hayamiru::win32
