#include "hayamiru/core/stopwatch.h"

#include "hayamiru/core/time_text.h"
#include "hayamiru/core/time_value.h"

namespace hayamiru::core {

namespace {

constexpr Availability kResetAvailability{
    .start = true, .stop = false, .copy = false, .reset = false};
constexpr Availability kRunningAvailability{
    .start = false, .stop = true, .copy = false, .reset = false};
constexpr Availability kStoppedAvailability{
    .start = true, .stop = false, .copy = true, .reset = true};

}  // namespace

Stopwatch::Stopwatch(MonotonicClock& clock, StopwatchView& view, const RegionalSettings& regional)
    : clock_(clock), view_(view), regional_(regional) {}

void Stopwatch::start() {
  // The display text alone tells Reset from Stopped; ElapsedTime is deliberately not
  // consulted, since reset leaves it holding the last run.
  if (view_.displayText() == kResetDisplay) {
    startTime_ = clock_.nowMilliseconds();
  } else {
    startTime_ = clock_.nowMilliseconds() - elapsedTime_;
  }
  // If the timer cannot be had, the error leaves here and the buttons still offer what they
  // offered before, which matches the timer staying off.
  view_.setTimerEnabled(true);
  view_.showAvailability(kRunningAvailability);
}

void Stopwatch::tick() {
  lastTime_ = clock_.nowMilliseconds();
  view_.setDisplayText(elapsedText());
}

void Stopwatch::stop() {
  // A reading of its own, so the frozen time is that of the stop, not of the last tick.
  lastTime_ = clock_.nowMilliseconds();
  elapsedTime_ = lastTime_ - startTime_;
  view_.setDisplayText(elapsedText());
  view_.setTimerEnabled(false);
  view_.showAvailability(kStoppedAvailability);
}

void Stopwatch::reset() {
  view_.setDisplayText(std::string(kResetDisplay));
  view_.showAvailability(kResetAvailability);
  view_.setTimerEnabled(false);
}

std::string Stopwatch::elapsedText() const {
  return formatTimeText(kElapsedPattern, daysFromMilliseconds(measuredMilliseconds()),
                        regional_.separators());
}

}  // namespace hayamiru::core
