#pragma once

#include <cstdint>

namespace hayamiru::core {

// Stopwatch readings. Implementations count whole milliseconds from a clock that never jumps
// when the wall clock is set and keeps counting while the machine sleeps, so that only the
// difference between two readings means anything.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t nowMilliseconds() = 0;
};

// The local wall-clock date and time, as the system shows it to the user.
struct LocalDateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime now() = 0;
};

}  // namespace hayamiru::core
