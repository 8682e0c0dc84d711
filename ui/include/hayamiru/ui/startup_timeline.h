#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hayamiru::ui {

// The steps of start-up that the timeline names, in the order they happen.
enum class StartupStep {
  ProcessEntry,            // the program's entry function
  ToolkitReady,            // the platform's toolkit made
  MainWindowMade,          // the main window object with its controls
  MainWindowSettingsRead,  // inside the main window's creation handler
  MainWindowCreated,       // its creation handler done
  DialogMade,              // the hot-key dialog object with its controls
  DialogSettingsRead,      // inside the dialog's creation handler
  DialogCreated,           // its creation handler done
  MainWindowShown,         // the main window asked to show
  MainWindowPainted,       // its first paint done
  DialogWindowsMade,       // the dialog's native windows, made at its first showing
};

std::string_view startupStepName(StartupStep step);

// The environment variable that switches the timeline on ("1"); unset, empty or "0" is off.
inline constexpr char kStartupTimelineVariable[] = "HAYAMIRU_STARTUP_TIMELINE";
bool startupTimelineSwitchedOn(const char* value);

// One line of the timeline: "startup-timeline 12.345 ms main window made\n".
std::string startupTimelineLine(StartupStep step, std::int64_t microsecondsSinceCreation);

// Where a back end tells how long ago, in microseconds, its process was created.
using ProcessAgeClock = std::int64_t (*)();
// Where the lines go; stderr unless a test says otherwise.
using StartupTimelineSink = void (*)(std::string_view line);

// Switches the timeline on: from now on every markStartup writes one line to `sink`. Made for
// measuring start-up with a profiler-free build; nothing is written unless it is called.
void beginStartupTimeline(ProcessAgeClock clock, StartupTimelineSink sink = nullptr);
// Off again (for tests).
void endStartupTimeline();

namespace detail {
extern ProcessAgeClock startupClock;
void writeStartupStep(StartupStep step);
}  // namespace detail

inline bool startupTimelineOn() {
  return detail::startupClock != nullptr;
}

// Notes that start-up reached `step`. With the timeline off it is one test of a pointer.
inline void markStartup(StartupStep step) {
  if (detail::startupClock != nullptr) {
    detail::writeStartupStep(step);
  }
}

}  // namespace hayamiru::ui
