// Running the stopwatch with the mouse: start, the 300 ms display ticks, stop, continuation
// and reset, with the times the driver measures itself as the reference.
#include <gtest/gtest.h>

#include <vector>

#include "driver/windows.h"
#include "hayamiru_fixture.h"

namespace e2e {
namespace {

// The program and the driver time the same clicks from the two ends of the input queue.
constexpr double kToleranceMs = 50;

class Stopwatch : public HayamiruTest {
 protected:
  // Clicks a button and returns the driver's time of the release, which is the click.
  double clickAndTime(HWND button) {
    click(button);
    return nowMs();
  }
  long long shownMs(const MainWindow& main) {
    const std::wstring text = displayText(main);
    const auto ms = displayedMs(text);
    require(ms.has_value(), "display does not read hh:nn:ss.zzz");
    return *ms;
  }
};

TEST_F(Stopwatch, StartTicksStopContinueAndResetFollowTheStateTable) {
  const MainWindow main = launch();

  // Start: only stop is available; the display moves on with each 300 ms tick.
  const double started = clickAndTime(main.start);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  std::vector<std::pair<double, long long>> ticks;  // (driver time, displayed value)
  waitUntil([&] {
    const double now = nowMs();
    const long long shown = shownMs(main);
    if (shown != 0 && (ticks.empty() || ticks.back().second != shown)) {
      ticks.emplace_back(now, shown);
    }
    return ticks.size() >= 4;
  });
  ASSERT_GE(ticks.size(), 4u) << "the display did not move on while running";
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const double elapsed = ticks[i].first - started;
    EXPECT_LE(ticks[i].second, elapsed + kToleranceMs) << "tick " << i;
    EXPECT_GE(ticks[i].second, 250) << "tick " << i << " came before one timer period";
    if (i > 0) {
      const long long step = ticks[i].second - ticks[i - 1].second;
      EXPECT_GE(step, 250) << "ticks " << i - 1 << " and " << i << " closer than 300 ms";
      EXPECT_LE(step, 700) << "ticks " << i - 1 << " and " << i;
    }
  }
  capture(main.window, "main-running");

  // Stop: the exact time of the stop, frozen; start, copy and reset available.
  const double stopped = clickAndTime(main.stop);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  const long long first = shownMs(main);
  EXPECT_NEAR(first, stopped - started, kToleranceMs);
  pause(700ms);
  EXPECT_EQ(shownMs(main), first) << "the display moved while stopped";
  capture(main.window, "main-stopped");

  // Start again: a continuation from the frozen time; the stopped interval does not count.
  const double continued = clickAndTime(main.start);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  EXPECT_GE(shownMs(main), first) << "a continuation must not restart from zero";
  ASSERT_TRUE(waitUntil([&] { return shownMs(main) > first; }));
  pause(400ms);
  const double stoppedAgain = clickAndTime(main.stop);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  const long long second = shownMs(main);
  EXPECT_NEAR(second, first + (stoppedAgain - continued), kToleranceMs);

  // Reset: back to zero and the Reset picture.
  click(main.reset);
  ASSERT_TRUE(waitForAvailability(main, kResetPicture));
  EXPECT_EQ(displayText(main), kZeroDisplay);

  // A start after a reset counts from zero again.
  const double fresh = clickAndTime(main.start);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  pause(400ms);
  const double freshStop = clickAndTime(main.stop);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  EXPECT_NEAR(shownMs(main), freshStop - fresh, kToleranceMs);
}

TEST_F(Stopwatch, AStopBeforeTheFirstTickShowsTheTimeOfTheStop) {
  // The stop takes a reading of its own; it does not show the last tick's.
  const MainWindow main = launch();
  // With the pointer's move and the stop click's own press, both runs end before 300 ms.
  for (const auto runFor : {40ms, 120ms}) {
    const double started = clickAndTime(main.start);
    ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
    pause(runFor);
    const double stopped = clickAndTime(main.stop);
    ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
    ASSERT_LT(stopped - started, 280) << "the machine is too slow for this check";
    EXPECT_NEAR(shownMs(main), stopped - started, kToleranceMs);
    click(main.reset);
    ASSERT_TRUE(waitForAvailability(main, kResetPicture));
  }
}

}  // namespace
}  // namespace e2e
