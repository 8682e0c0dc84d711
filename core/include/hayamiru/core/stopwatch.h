#pragma once

#include <cstdint>
#include <string>

#include "hayamiru/core/clocks.h"
#include "hayamiru/core/regional_settings.h"

namespace hayamiru::core {

// Which of the four commands can be used now.
struct Availability {
  bool start = false;
  bool stop = false;
  bool copy = false;
  bool reset = false;

  friend bool operator==(const Availability&, const Availability&) = default;
};

// What the stopwatch drives: the elapsed-time display, the 300 ms refresh timer (its enabled
// flag is the only record of whether a run is going on) and the four commands' availability.
class StopwatchView {
 public:
  virtual ~StopwatchView() = default;
  virtual std::string displayText() const = 0;
  virtual void setDisplayText(const std::string& text) = 0;
  virtual bool timerEnabled() const = 0;
  virtual void setTimerEnabled(bool enabled) = 0;
  virtual void showAvailability(const Availability& availability) = 0;
};

// One run at a time, measured to the millisecond, continued any number of times until reset.
// The states are not stored: Running while the view's timer is enabled; Reset and Stopped told
// apart by the display reading exactly "00:00:00.000".
class Stopwatch {
 public:
  Stopwatch(MonotonicClock& clock, StopwatchView& view, const RegionalSettings& regional);

  // Fresh start when the display reads "00:00:00.000", otherwise a continuation from the
  // time frozen at the last stop. Enables the timer; leaves the display alone.
  void start();

  // Refreshes the display from a fresh reading.
  void tick();

  // Freezes the display at the exact millisecond of the stop and disables the timer.
  void stop();

  // Display back to "00:00:00.000", timer off. The readings stay as they are.
  void reset();

  // LastTime minus StartTime: the time the display shows (frozen while Stopped).
  std::int64_t measuredMilliseconds() const { return lastTime_ - startTime_; }

 private:
  std::string elapsedText() const;

  MonotonicClock& clock_;
  StopwatchView& view_;
  const RegionalSettings& regional_;
  std::int64_t startTime_ = 0;    // StartTime
  std::int64_t lastTime_ = 0;     // LastTime
  std::int64_t elapsedTime_ = 0;  // ElapsedTime
};

}  // namespace hayamiru::core
