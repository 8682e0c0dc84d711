/*
 * Writes a line for a start-up step with the age of the process at that moment.
 * beginStartupTimeline sets the clock and the sink, and writeStartupStep calls both, so a step may
 * be written only between begin and end.
 */
#include "hayamiru/ui/startup_timeline.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace hayamiru::ui {

namespace detail {
ProcessAgeClock startupClock = nullptr;
}  // namespace detail

namespace {

StartupTimelineSink startupSink = nullptr;

// Indexed by the value of StartupStep, so the order has to follow that of its enumerators.
constexpr std::array<std::string_view, 11> kStepNames{
    "process entry",        "toolkit ready",
    "main window made",     "main window settings read",
    "main window created",  "dialog made",
    "dialog settings read", "dialog created",
    "main window shown",    "main window painted",
    "dialog windows made",
};

void writeToStandardError(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string_view startupStepName(StartupStep step) {
  const auto index = static_cast<std::size_t>(step);
  return index < kStepNames.size() ? kStepNames[index] : std::string_view("?");
}

bool startupTimelineSwitchedOn(const char* value) {
  return value != nullptr && std::string_view(value) == "1";
}

std::string startupTimelineLine(StartupStep step, std::int64_t microsecondsSinceCreation) {
  // A clock that reads a little behind the creation time (coarse system time) shows 0.
  const std::int64_t micros = microsecondsSinceCreation < 0 ? 0 : microsecondsSinceCreation;
  // Padded to three digits: 1234567 gives "1234.567 ms", and 5005 gives "5.005 ms", not "5.5 ms".
  std::array<char, 32> fraction{};
  std::snprintf(fraction.data(), fraction.size(), "%03d", static_cast<int>(micros % 1000));
  std::string line = "startup-timeline ";
  line += std::to_string(micros / 1000);
  line += '.';
  line += fraction.data();
  line += " ms ";
  line += startupStepName(step);
  line += '\n';
  return line;
}

void beginStartupTimeline(ProcessAgeClock clock, StartupTimelineSink sink) {
  // Set before the clock, as endStartupTimeline clears it after the clock: a clock that is set
  // then implies a sink.
  startupSink = sink != nullptr ? sink : writeToStandardError;
  detail::startupClock = clock;
}

void endStartupTimeline() {
  detail::startupClock = nullptr;
  startupSink = nullptr;
}

void detail::writeStartupStep(StartupStep step) {
  startupSink(startupTimelineLine(step, startupClock()));
}

}  // namespace hayamiru::ui
