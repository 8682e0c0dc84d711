#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hayamiru::posix {

// Switches the start-up timeline on when the environment asks for it. The times count from
//  - the CLOCK_MONOTONIC reading, in nanoseconds, that a launcher puts in
//    HAYAMIRU_STARTUP_ORIGIN_NS just before it starts the program (exact; benchmarks do this);
//  - otherwise the process's start in /proc/self/stat, which the kernel gives in clock ticks
//    (10 ms on most systems), so the times read up to one tick high.
// Call first thing in main().
void beginStartupTimelineIfAsked();

// This process's start on CLOCK_BOOTTIME, in nanoseconds, as the kernel counts it (to its
// clock tick); none where /proc does not say.
std::optional<std::int64_t> processStartNanoseconds();

// The start time, in clock ticks since boot, in the text of /proc/<pid>/stat.
std::optional<std::uint64_t> startTicksFromProcStat(std::string_view stat);

}  // namespace hayamiru::posix
