#pragma once

#include <cstdint>

#include "hayamiru/core/clocks.h"

namespace hayamiru::win32 {

// The system's interrupt time: counts from boot in 100 ns steps, never set by anyone and
// still counting while the machine sleeps.
class Win32MonotonicClock final : public core::MonotonicClock {
 public:
  Win32MonotonicClock();
  std::int64_t nowMilliseconds() override;

 private:
  using QueryInterruptTimeFunction = void(__stdcall*)(unsigned long long*);
  QueryInterruptTimeFunction queryInterruptTime_ = nullptr;
};

class Win32LocalClock final : public core::LocalClock {
 public:
  core::LocalDateTime now() override;
};

}  // namespace hayamiru::win32
