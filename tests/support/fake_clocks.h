#pragma once

#include <cstdint>

#include "hayamiru/core/clocks.h"
#include "support/call_log.h"

namespace hayamiru::tests {

// A monotonic clock that only moves when told to; each reading is logged when given a log.
class FakeMonotonicClock : public core::MonotonicClock {
 public:
  explicit FakeMonotonicClock(std::int64_t start = 0, CallLog* log = nullptr)
      : now(start), log_(log) {}

  std::int64_t nowMilliseconds() override {
    if (log_ != nullptr) {
      log_->push_back("clock");
    }
    return now;
  }

  void advance(std::int64_t milliseconds) { now += milliseconds; }

  std::int64_t now;

 private:
  CallLog* log_;
};

// The local date and time, as set.
class FakeLocalClock : public core::LocalClock {
 public:
  core::LocalDateTime now() override { return value; }
  core::LocalDateTime value{2024, 4, 5, 21, 7, 12, 345};
};

}  // namespace hayamiru::tests
