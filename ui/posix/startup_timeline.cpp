/*
 * Picks the zero point of the start-up timeline and hands the ui code a function that gives the
 * microseconds since then. The origin is a clock and a reading on it, kept in two variables that
 * beginStartupTimelineIfAsked sets before it passes microsecondsSinceOrigin on. Both must belong
 * together, since readings of different clocks cannot be subtracted. Without a usable origin the
 * timeline is not begun.
 */
#include "hayamiru/posix/startup_timeline.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "hayamiru/ui/startup_timeline.h"

namespace hayamiru::posix {

namespace {

constexpr char kOriginVariable[] = "HAYAMIRU_STARTUP_ORIGIN_NS";

clockid_t originClock = CLOCK_MONOTONIC;
std::int64_t originNanoseconds = 0;

std::int64_t nanosecondsNow(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t microsecondsSinceOrigin() {
  return (nanosecondsNow(originClock) - originNanoseconds) / 1000;
}

// Takes the text only when all of it is a number that fits 64 bits: "12" gives 12, while "", "12x"
// and "-1" give none.
std::optional<std::uint64_t> unsignedNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The kernel counts a process's start on the clock that runs through suspend.
std::optional<std::int64_t> processStartNanoseconds() {
  std::ifstream file("/proc/self/stat");
  // A file that cannot be opened reads as empty text, in which startTicksFromProcStat finds no
  // parenthesis, so the result is none.
  const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::optional<std::uint64_t> ticks = startTicksFromProcStat(stat);
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  if (!ticks || ticksPerSecond <= 0) {
    return std::nullopt;
  }
  // At 100 ticks a second one tick is 10,000,000 ns, so 250 ticks give 2,500,000,000 ns.
  return static_cast<std::int64_t>(*ticks) * (1'000'000'000 / ticksPerSecond);
}

std::optional<std::uint64_t> startTicksFromProcStat(std::string_view stat) {
  // The command name in parentheses may itself hold spaces and parentheses; the fields after
  // the last closing one are plain numbers and letters, the start time the 20th of them.
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = stat.substr(nameEnd + 1);
  constexpr int kStartTimeField = 20;
  for (int field = 1; field <= kStartTimeField; ++field) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(begin);
    // With no separator left, find_first_of gives npos, the largest size, and min turns that into
    // the length of the rest.
    const std::size_t end = std::min(rest.find_first_of(" \n"), rest.size());
    if (field == kStartTimeField) {
      return unsignedNumber(rest.substr(0, end));
    }
    rest.remove_prefix(end);
  }
  return std::nullopt;
}

void beginStartupTimelineIfAsked() {
  if (!ui::startupTimelineSwitchedOn(std::getenv(ui::kStartupTimelineVariable))) {
    return;
  }
  const char* origin = std::getenv(kOriginVariable);
  // An unset variable is read as empty text, which unsignedNumber refuses, so it falls back to the
  // process start just as a malformed one does.
  if (const auto given = unsignedNumber(origin != nullptr ? origin : "")) {
    originClock = CLOCK_MONOTONIC;
    originNanoseconds = static_cast<std::int64_t>(*given);
  } else if (const auto started = processStartNanoseconds()) {
    originClock = CLOCK_BOOTTIME;
    originNanoseconds = *started;
  } else {
    return;
  }
  ui::beginStartupTimeline(microsecondsSinceOrigin);
}

}  // namespace hayamiru::posix
