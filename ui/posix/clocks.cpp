#include "hayamiru/posix/clocks.h"

#include <time.h>

#include <cstdint>

namespace hayamiru::posix {

namespace {

#ifdef CLOCK_BOOTTIME
constexpr clockid_t kStopwatchClock = CLOCK_BOOTTIME;
#else
// Systems without it have no clock that both ignores the wall clock and counts through sleep;
// this one at least never jumps.
constexpr clockid_t kStopwatchClock = CLOCK_MONOTONIC;
#endif

}  // namespace

std::int64_t PosixMonotonicClock::nowMilliseconds() {
  timespec now{};
  ::clock_gettime(kStopwatchClock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

core::LocalDateTime PosixLocalClock::now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          // A leap second is shown as the last second of its minute.
          local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(now.tv_nsec / 1'000'000)};
}

}  // namespace hayamiru::posix
