#pragma once

#include <windows.h>

namespace e2e {

// A plain window of the driver's own that takes the keyboard focus away from the program under
// test, standing for "another application" while a hot key is pressed. It sits in the
// screen's lower right corner, clear of the program's windows.
class FocusWindow {
 public:
  FocusWindow();
  ~FocusWindow();
  FocusWindow(const FocusWindow&) = delete;
  FocusWindow& operator=(const FocusWindow&) = delete;

  HWND handle() const { return window_; }
  // Brings the window to the front with the focus; true once the system reports it so.
  bool activate();

 private:
  HWND window_ = nullptr;
};

}  // namespace e2e
