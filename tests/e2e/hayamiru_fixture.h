#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/focus_window.h"
#include "driver/hayamiru_app.h"
#include "driver/input.h"
#include "driver/wait.h"

namespace e2e {

// What the user sees of the stopwatch's state: which of start, stop, copy and reset are
// enabled.
struct Availability {
  bool start;
  bool stop;
  bool copy;
  bool reset;
  bool operator==(const Availability&) const = default;
};
void PrintTo(const Availability& availability, std::ostream* out);

inline constexpr Availability kResetPicture{true, false, false, false};
inline constexpr Availability kRunningPicture{false, true, false, false};
inline constexpr Availability kStoppedPicture{true, false, true, true};
inline constexpr std::wstring_view kZeroDisplay = L"00:00:00.000";

Availability availability(const MainWindow& main);
// Waits until the buttons show `expected`; false if they never do.
bool waitForAvailability(const MainWindow& main, const Availability& expected);

std::wstring displayText(const MainWindow& main);
// Milliseconds of a display text "hh:nn:ss.zzz" (with ":" as the time separator).
std::optional<long long> displayedMs(std::wstring_view text);

// Settings file bytes as the program saves them: the UTF-8 byte-order mark, then every line
// followed by CR LF.
std::string savedSettings(std::initializer_list<std::string_view> lines);

// The hot-key dialog's instruction text for the program of this file name (without ".exe").
std::wstring instructionText(std::wstring_view exeBaseName);

// The system's text for a Win32 error, as the program quotes it in its file messages (blanks,
// control characters and ASCII full stops at the end removed).
std::wstring systemErrorText(DWORD error);

// Every test starts its own copy of Hayamiru.exe in a fresh folder; the fixture ends it.
// `focus` is a window of the test's own that stands for another application.
class HayamiruTest : public ::testing::Test {
 protected:
  // Starts the program and waits for the main window with all its controls; throws when
  // the window or a control does not appear.
  MainWindow launch();

  // A person's click (press and release) at the centre of a control.
  static void click(HWND control, Mouse button = Mouse::Left) { clickWindow(control, button); }
  // A right press on `button` (start or stop) and the hot-key dialog it opens, with null
  // members for what does not appear. The right button is let go once the dialog is up and
  // active, away from it: let go over the dialog, it would open the instruction box's
  // context menu.
  HotKeyDialog rightPressForDialog(HWND button);
  // Presses the keys as a chord while the driver's own window has the keyboard focus.
  void pressHotKey(const std::vector<WORD>& keys);
  // Closes the main window as its close box does and returns the exit code once the
  // program has ended; throws when it does not end.
  DWORD closeAndWaitForExit(const MainWindow& main);
  // Saves a screenshot of `window` (see saveScreenshot) once it has painted, with the pointer
  // moved out of the way so that no hint covers it.
  static void capture(HWND window, std::string_view name);

  HayamiruApp app;
  FocusWindow focus;
};

// Throws (which fails the running test) unless `condition` holds.
void require(bool condition, const std::string& what);

}  // namespace e2e
