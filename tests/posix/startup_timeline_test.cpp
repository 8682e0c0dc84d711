/*
 * Checks that a process's start time, in ticks, is read from proc stat text, and that unusable
 * text gives no value.
 */
#include "hayamiru/posix/startup_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hayamiru::posix {
namespace {

TEST(StartupTimelineTest, StartTimeIsTheTwentySecondFieldOfProcStat) {
  struct Case {
    std::string_view stat;
    std::optional<std::uint64_t> ticks;
  };
  // Fields count from 1 and resume after the last closing parenthesis: in the second case R is
  // field 3 and 987 is field 22.
  const std::vector<Case> cases = {
      {"4242 (hayamiru) S 1 4242 4242 0 -1 4194304 912 0 0 0 3 1 0 0 20 0 4 0 1234567 "
       "123 45\n",
       1234567},
      // A command name may hold spaces and closing parentheses of its own.
      {"7 (a) b (c) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 987 1 2\n", 987},
      {"7 (x) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},  // cut short
      {"7 (x) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5 1\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startTicksFromProcStat(c.stat), c.ticks) << c.stat;
  }
}

}  // namespace
}  // namespace hayamiru::posix
