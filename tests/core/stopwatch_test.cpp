/*
 * Drives Stopwatch with a fake clock, a recording view and fake regional settings, and checks both
 * the order of its calls and the text it shows. Time passes only where a test advances the clock,
 * so results are exact to the millisecond. Clock and view write to one log, which makes their
 * order visible across the two; tests clear it just before the call they look at. Whether a start
 * is fresh or a continuation depends on the display read back from the view: exactly 00:00:00.000
 * means fresh.
 */
#include "hayamiru/core/stopwatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "fakes.h"
#include "hayamiru/core/time_text.h"
#include "hayamiru/core/time_value.h"

namespace hayamiru::core {
namespace {

using fakes::CallLog;

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kMinute = 60'000;

// These must match, letter for letter, the entries that the recording view logs for each set of
// available actions.
const char* const kShowResetAvailability = "available: start";
const char* const kShowRunningAvailability = "available: stop";
const char* const kShowStoppedAvailability = "available: start copy reset";

class StopwatchTest : public ::testing::Test {
 protected:
  // Readings only matter as differences, so the clock starts somewhere arbitrary.
  StopwatchTest() { watch.reset(); }

  // Makes one run without a tick, so only stop writes the display. A further call continues the
  // run before it, unless the display reads 00:00:00.000.
  void runFor(std::int64_t milliseconds) {
    watch.start();
    clock.advance(milliseconds);
    watch.stop();
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. The log is handed to the clock and the view, and those go to the watch together with
  // the settings.
  CallLog log;
  fakes::FakeMonotonicClock clock{123'456'789'012, &log};
  fakes::RecordingStopwatchView view{log};
  fakes::FakeRegionalSettings regional;
  Stopwatch watch{clock, view, regional};
};

TEST_F(StopwatchTest, FreshStartComparesTheDisplayThenEnablesTheTimerThenShowsAvailability) {
  log.clear();
  watch.start();
  // Availability comes after the timer, so a start whose timer is refused throws before it can
  // offer stop.
  EXPECT_EQ(log, (CallLog{"read display", "clock", "timer on", kShowRunningAvailability}));
  EXPECT_TRUE(view.timer);
  EXPECT_EQ(view.display, "00:00:00.000");
}

TEST_F(StopwatchTest, TickTakesAReadingThenRefreshesTheDisplay) {
  watch.start();
  clock.advance(300);
  log.clear();
  watch.tick();
  EXPECT_EQ(log, (CallLog{"clock", "display 00:00:00.300"}));
}

TEST_F(StopwatchTest, StopFreezesTheExactMillisecondOfItsOwnReading) {
  watch.start();
  clock.advance(300);
  watch.tick();
  // The last tick showed 300 ms, so the remaining 123 can only come from the reading that stop
  // takes itself.
  clock.advance(123);
  log.clear();
  watch.stop();
  EXPECT_EQ(log, (CallLog{"clock", "display 00:00:00.423", "timer off", kShowStoppedAvailability}));
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(watch.measuredMilliseconds(), 423);
}

TEST_F(StopwatchTest, ResetWritesTheDisplayThenAvailabilityThenStopsTheTimer) {
  watch.start();
  clock.advance(1'500);
  watch.tick();
  log.clear();
  watch.reset();
  // The log has no clock entry: reset takes no reading, and the measurement stays where the last
  // tick left it.
  EXPECT_EQ(log, (CallLog{"display 00:00:00.000", kShowResetAvailability, "timer off"}));
  EXPECT_FALSE(view.timer);
  // The readings are left alone.
  EXPECT_EQ(watch.measuredMilliseconds(), 1'500);
}

TEST_F(StopwatchTest, ContinuationShowsTheFrozenTimeUntilTheFirstTickThenGoesOnFromIt) {
  runFor(83'456);
  ASSERT_EQ(view.display, "00:01:23.456");
  // These ten seconds of pause must not count. The display goes from 83,456 ms to 83,756 at the
  // tick and to 85,956 at the stop, which is 00:01:25.956.
  clock.advance(10'000);
  watch.start();
  EXPECT_EQ(view.display, "00:01:23.456");
  EXPECT_EQ(view.availability, (Availability{.stop = true}));
  clock.advance(300);
  watch.tick();
  EXPECT_EQ(view.display, "00:01:23.756");
  clock.advance(2'200);
  watch.stop();
  EXPECT_EQ(view.display, "00:01:25.956");
  EXPECT_EQ(watch.measuredMilliseconds(), 85'956);
}

TEST_F(StopwatchTest, StartAndStopInTheSameMillisecondLeaveAStoppedZero) {
  runFor(0);
  EXPECT_EQ(view.display, "00:00:00.000");
  EXPECT_EQ(view.availability, (Availability{.start = true, .copy = true, .reset = true}));
  EXPECT_FALSE(view.timer);
  // The display reads as it does after a reset, so the next start is fresh and the five seconds of
  // pause stay out of the 700 ms.
  clock.advance(5'000);
  watch.start();
  clock.advance(700);
  watch.tick();
  EXPECT_EQ(view.display, "00:00:00.700");
}

// Reset keeps ElapsedTime; only the display text makes the next start a fresh one.
TEST_F(StopwatchTest, StartAfterResetCountsFromZeroWhateverWasMeasuredBefore) {
  runFor(5'000);
  watch.reset();
  clock.advance(kHour);
  watch.start();
  clock.advance(1'500);
  watch.tick();
  EXPECT_EQ(view.display, "00:00:01.500");
  watch.stop();
  EXPECT_EQ(watch.measuredMilliseconds(), 1'500);
}

TEST_F(StopwatchTest, HoursWrapAtADayReachedThroughContinuations) {
  runFor(24 * kHour);
  EXPECT_EQ(view.display, "00:00:00.000");
  // A stop on a whole day reads exactly "00:00:00.000", which the next start takes for Reset:
  // the day is dropped, as the display already showed.
  clock.advance(10 * kMinute);
  runFor(kHour);
  EXPECT_EQ(view.display, "01:00:00.000");

  watch.reset();
  // This stop shows 12:00:00.000, which is not the reset text, so the next run continues from it.
  // The measurement reaches 25 hours while the display wraps to 01:00:00.000.
  runFor(12 * kHour);
  clock.advance(kMinute);
  runFor(13 * kHour);
  EXPECT_EQ(view.display, "01:00:00.000");
  EXPECT_EQ(watch.measuredMilliseconds(), 25 * kHour);
}

TEST_F(StopwatchTest, OtherTimeSeparatorShowsInTheRunningAndFrozenDisplayButNotInReset) {
  // Ticks and stops format with the current separator, but reset writes a fixed text with colons.
  // Start compares against that same fixed text, so it knows a reset whatever the separator is.
  regional.current.time = ".";
  watch.start();
  clock.advance(83'456);
  watch.tick();
  EXPECT_EQ(view.display, "00.01.23.456");
  watch.stop();
  EXPECT_EQ(view.display, "00.01.23.456");
  watch.reset();
  EXPECT_EQ(view.display, "00:00:00.000");

  // A stop at zero renders "00.00.00.000", so the next start continues from a zero
  // measurement, which comes to the same as a fresh start.
  runFor(0);
  ASSERT_EQ(view.display, "00.00.00.000");
  clock.advance(kMinute);
  watch.start();
  clock.advance(2'000);
  watch.tick();
  EXPECT_EQ(view.display, "00.00.02.000");
}

TEST_F(StopwatchTest, SeparatorChangeTakesEffectAtTheNextTick) {
  watch.start();
  clock.advance(1'000);
  watch.tick();
  EXPECT_EQ(view.display, "00:00:01.000");
  // The separator is taken anew at each refresh, so a change during a run needs no restart.
  regional.current.time = "-";
  clock.advance(300);
  watch.tick();
  EXPECT_EQ(view.display, "00-00-01.300");
}

// Works out the expected display without the formatter under test, in whole numbers only. Whole
// days come off first: 25 hours leave t at one hour.
std::string clockText(std::int64_t milliseconds) {
  const std::int64_t t = milliseconds % (24 * kHour);
  // Four ints of up to 11 characters, three separators and the terminator come to 48 bytes.
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(t / kHour),
                static_cast<int>(t / kMinute % 60), static_cast<int>(t / 1000 % 60),
                static_cast<int>(t % 1000));
  return text;
}

TEST_F(StopwatchTest, ManyContinuationsAddUpWithoutDrift) {
  // The fixed seed repeats the same sequence on each run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937_64 random(42);
  std::uniform_int_distribution<std::int64_t> segment(1, 2 * kHour);
  std::uniform_int_distribution<std::int64_t> pause(0, kHour);
  // Holds what the watch should have measured since the last fresh start. Pauses are never added,
  // so one that leaked into the measurement would show in the same round.
  std::int64_t total = 0;
  for (int i = 0; i < 2'000; ++i) {
    clock.advance(pause(random));
    watch.start();
    const std::int64_t beforeTick = segment(random);
    clock.advance(beforeTick);
    watch.tick();
    ASSERT_EQ(view.display, clockText(total + beforeTick));
    const std::int64_t afterTick = segment(random);
    clock.advance(afterTick);
    watch.stop();
    total += beforeTick + afterTick;
    ASSERT_EQ(watch.measuredMilliseconds(), total);
    ASSERT_EQ(view.display, clockText(total));
    if (view.display == kResetDisplay) {
      total = 0;  // a stop on a whole day reads as Reset, so the next start is fresh
    }
  }
}

TEST_F(StopwatchTest, RefusedTimerLeavesTheStoppedRunAsItWas) {
  runFor(2'000);
  view.refuseTimer = true;
  clock.advance(5'000);
  EXPECT_THROW(watch.start(), ETimerError);
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(view.availability, (Availability{.start = true, .copy = true, .reset = true}));
  EXPECT_EQ(view.display, "00:00:02.000");

  view.refuseTimer = false;
  clock.advance(5'000);
  // The refused start must leave no trace in the measurement: this one goes on from the frozen
  // 2,000 ms, and 1,000 more give 00:00:03.000, with neither five-second pause counted.
  watch.start();
  clock.advance(1'000);
  watch.tick();
  EXPECT_EQ(view.display, "00:00:03.000");
}

}  // namespace
}  // namespace hayamiru::core
