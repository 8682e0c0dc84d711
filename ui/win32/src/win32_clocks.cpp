#include "win32_clocks.h"

#include <windows.h>

#include <initializer_list>

namespace hayamiru::win32 {

namespace {

constexpr std::int64_t kInterruptTicksPerMillisecond = 10'000;

}  // namespace

Win32MonotonicClock::Win32MonotonicClock() {
  // Both exist from Windows 10 on; looked up so that the program still starts on older
  // systems, where the tick count (also counting through sleep) takes over.
  if (HMODULE kernelBase = GetModuleHandleW(L"kernelbase.dll")) {
    for (const char* name : {"QueryInterruptTimePrecise", "QueryInterruptTime"}) {
      if (FARPROC function = GetProcAddress(kernelBase, name)) {
        queryInterruptTime_ =
            reinterpret_cast<QueryInterruptTimeFunction>(reinterpret_cast<void*>(function));
        break;
      }
    }
  }
}

std::int64_t Win32MonotonicClock::nowMilliseconds() {
  if (queryInterruptTime_ != nullptr) {
    unsigned long long ticks = 0;
    queryInterruptTime_(&ticks);
    return static_cast<std::int64_t>(ticks) / kInterruptTicksPerMillisecond;
  }
  return static_cast<std::int64_t>(GetTickCount64());
}

core::LocalDateTime Win32LocalClock::now() {
  SYSTEMTIME time{};
  GetLocalTime(&time);
  return {time.wYear,   time.wMonth,  time.wDay,         time.wHour,
          time.wMinute, time.wSecond, time.wMilliseconds};
}

}  // namespace hayamiru::win32
