/*
 * Checks the text of a timeline line, the step names, the switch, and the begin, mark and end
 * sequence. The run tests pass in a fake clock and a writer that collects lines in a vector, so a
 * mark's time and output are known exactly.
 */
#include "hayamiru/ui/startup_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hayamiru::ui {
namespace {

TEST(StartupTimelineTest, LineShowsMillisecondsWithThreeDecimals) {
  struct Case {
    std::int64_t micros;
    std::string expected;
  };
  // 1050 microseconds split into 1 and a remainder of 50, which must be padded to 050 to read
  // 1.050.
  const std::vector<Case> cases = {
      {0, "startup-timeline 0.000 ms dialog made\n"},
      {7, "startup-timeline 0.007 ms dialog made\n"},
      {1050, "startup-timeline 1.050 ms dialog made\n"},
      {123456789, "startup-timeline 123456.789 ms dialog made\n"},
      // A system time read a little behind the recorded creation.
      {-40, "startup-timeline 0.000 ms dialog made\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startupTimelineLine(StartupStep::DialogMade, c.micros), c.expected) << c.micros;
  }
}

TEST(StartupTimelineTest, EveryStepHasItsOwnName) {
  std::vector<std::string_view> seen;
  // This counts on the steps being numbered from 0 without gaps and on DialogWindowsMade being the
  // last; a step added after it would go unchecked.
  for (int i = 0; i <= static_cast<int>(StartupStep::DialogWindowsMade); ++i) {
    const std::string_view name = startupStepName(static_cast<StartupStep>(i));
    EXPECT_NE(name, "?") << i;
    for (const std::string_view earlier : seen) {
      EXPECT_NE(name, earlier) << i;
    }
    seen.push_back(name);
  }
}

TEST(StartupTimelineTest, OnlyOneSwitchesItOn) {
  EXPECT_TRUE(startupTimelineSwitchedOn("1"));
  // The cast gives the list a single element type, which nullptr beside string literals would not.
  for (const char* off : {static_cast<const char*>(nullptr), "", "0", "10", "yes"}) {
    EXPECT_FALSE(startupTimelineSwitchedOn(off)) << (off != nullptr ? off : "unset");
  }
}

// At namespace scope because the lambdas passed to beginStartupTimeline capture nothing. SetUp
// clears only the lines, so a test that depends on the clock sets it first.
std::vector<std::string> written;
std::int64_t clockReading = 0;

class StartupTimelineRunTest : public testing::Test {
 protected:
  void SetUp() override { written.clear(); }
  // The timeline's state outlives a test, so it is ended here even when an assertion failed.
  void TearDown() override { endStartupTimeline(); }
};

TEST_F(StartupTimelineRunTest, WritesNothingUntilBegun) {
  markStartup(StartupStep::ProcessEntry);
  EXPECT_FALSE(startupTimelineOn());
  beginStartupTimeline([] { return clockReading; },
                       [](std::string_view line) { written.emplace_back(line); });
  // The earlier mark is dropped, not kept and written once the timeline begins.
  EXPECT_TRUE(written.empty());
}

TEST_F(StartupTimelineRunTest, EachMarkReadsTheClockThen) {
  beginStartupTimeline([] { return clockReading; },
                       [](std::string_view line) { written.emplace_back(line); });
  clockReading = 2500;
  markStartup(StartupStep::ProcessEntry);
  clockReading = 61'000;
  markStartup(StartupStep::MainWindowPainted);
  endStartupTimeline();
  markStartup(StartupStep::DialogWindowsMade);
  EXPECT_EQ(written, (std::vector<std::string>{
                         "startup-timeline 2.500 ms process entry\n",
                         "startup-timeline 61.000 ms main window painted\n",
                     }));
}

}  // namespace
}  // namespace hayamiru::ui
