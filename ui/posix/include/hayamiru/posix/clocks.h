#pragma once

#include <cstdint>

#include "hayamiru/core/clocks.h"

namespace hayamiru::posix {

// Milliseconds since boot, counting through suspend and unmoved by setting the wall clock.
class PosixMonotonicClock : public core::MonotonicClock {
 public:
  std::int64_t nowMilliseconds() override;
};

// The wall clock in the local time zone.
class PosixLocalClock : public core::LocalClock {
 public:
  core::LocalDateTime now() override;
};

}  // namespace hayamiru::posix
