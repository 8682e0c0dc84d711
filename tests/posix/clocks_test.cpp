#include "hayamiru/posix/clocks.h"

#include <time.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace hayamiru::posix {
namespace {

std::int64_t bootMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

TEST(PosixMonotonicClock, CountsWholeMillisecondsSinceBoot) {
  PosixMonotonicClock clock;
  const std::int64_t before = bootMilliseconds();
  const std::int64_t first = clock.nowMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::int64_t second = clock.nowMilliseconds();
  const std::int64_t after = bootMilliseconds();

  EXPECT_LE(before, first);
  EXPECT_GE(second - first, 30);
  EXPECT_LE(second, after);
}

time_t asTime(const core::LocalDateTime& local) {
  tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;
  return ::mktime(&fields);
}

// The wall clock as precisely as the program reads it: time() reads the kernel's coarse copy,
// which can still show the last second a few milliseconds into the next.
time_t wallClockSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(PosixLocalClock, GivesTheLocalWallClockTime) {
  PosixLocalClock clock;
  const time_t before = wallClockSeconds();
  const core::LocalDateTime now = clock.now();
  const time_t after = wallClockSeconds();

  EXPECT_GE(asTime(now), before);
  EXPECT_LE(asTime(now), after);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

}  // namespace
}  // namespace hayamiru::posix
