#pragma once

// In-memory stand-ins for what core/ asks of the window that shows the stopwatch and of the
// hot-key calls. They record what they were asked, in one shared log where the order across
// them matters.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/hot_key_registration.h"
#include "hayamiru/core/stopwatch.h"
#include "support/call_log.h"
#include "support/fake_clocks.h"
#include "support/fake_regional_settings.h"

namespace hayamiru::tests {

inline std::string describe(const core::Availability& a) {
  std::string text = "available:";
  text += a.start ? " start" : "";
  text += a.stop ? " stop" : "";
  text += a.copy ? " copy" : "";
  text += a.reset ? " reset" : "";
  return text;
}

// Holds the display text, the timer flag and the availability as a window would, and logs
// every read and write of them.
class RecordingStopwatchView : public core::StopwatchView {
 public:
  explicit RecordingStopwatchView(CallLog& log) : log_(log) {}

  std::string displayText() const override {
    log_.push_back("read display");
    return display;
  }
  void setDisplayText(const std::string& text) override {
    log_.push_back("display " + text);
    display = text;
  }
  bool timerEnabled() const override { return timer; }
  void setTimerEnabled(bool enabled) override {
    log_.push_back(enabled ? "timer on" : "timer off");
    if (enabled && refuseTimer) {
      throw core::ETimerError();
    }
    timer = enabled;
  }
  void showAvailability(const core::Availability& shown) override {
    log_.push_back(describe(shown));
    availability = shown;
  }

  std::string display = "00:00:00.000";
  bool timer = false;
  core::Availability availability;
  bool refuseTimer = false;  // the platform has no timer left to give

 private:
  CallLog& log_;
};

// The global atom table and the hot-key registrations of one window, as the system keeps
// them: one atom per name with a reference count, a registration refused while its identifier
// is taken. Counts every release of something that was not held.
class RecordingHotKeyPlatform : public core::HotKeyPlatform {
 public:
  std::uint16_t GlobalAddAtom(std::string_view name) override {
    log.push_back("GlobalAddAtom " + std::string(name));
    if (atomValue == 0) {
      return 0;
    }
    ++atomReferences[atomValue];
    return atomValue;
  }

  void GlobalDeleteAtom(std::uint16_t atom) override {
    log.push_back("GlobalDeleteAtom " + std::to_string(atom));
    auto found = atomReferences.find(atom);
    if (found == atomReferences.end() || found->second == 0) {
      ++strayReleases;
      return;
    }
    --found->second;
  }

  void RegisterHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) override {
    std::ostringstream call;
    call << "RegisterHotKey " << id << " mod 0x" << std::hex << modifiers << " vk 0x" << virtualKey;
    log.push_back(call.str());
    registrations.emplace(id, std::pair{modifiers, virtualKey});
  }

  void UnregisterHotKey(std::int32_t id) override {
    log.push_back("UnregisterHotKey " + std::to_string(id));
    if (registrations.erase(id) == 0) {
      ++strayReleases;
    }
  }

  int heldAtomReferences() const {
    int total = 0;
    for (const auto& [atom, count] : atomReferences) {
      total += count;
    }
    return total;
  }

  // What GlobalAddAtom yields; 0 makes it fail. Real atoms of names start at 0xC000.
  std::uint16_t atomValue = 0xC001;
  CallLog log;
  std::map<std::uint16_t, int> atomReferences;
  std::map<std::int32_t, std::pair<unsigned, unsigned>> registrations;  // id -> (mods, key)
  int strayReleases = 0;
};

}  // namespace hayamiru::tests
