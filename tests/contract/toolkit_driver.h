#pragma once

// What the toolkit contract suite needs of a back end beyond the toolkit's own interface: a
// person's actions on its windows, the passing of time with the events it brings, and what
// the person saw of the error display. Each back end's test program defines
// makeToolkitDriver() with its own driver; the suite is the same for all.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hayamiru/ui/application.h"

namespace hayamiru::tests {

class ToolkitDriver {
 public:
  virtual ~ToolkitDriver() = default;

  virtual ui::Application& application() = 0;

  // Lets the toolkit run its events for `duration`: timers tick, queued events arrive.
  virtual void pass(std::chrono::milliseconds duration) = 0;
  // Lets it run until `done` holds or `timeout` has passed; whether `done` held.
  virtual bool runUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) = 0;
  // Returns once `form`, just shown, stands where the window system put it.
  virtual void waitUntilShown(ui::Form& form) = 0;

  // A press of `which` on the middle of the (visible) button, released over it or, with
  // `releaseOutside`, away from it.
  virtual void pressAndRelease(ui::GlassButton& button, ui::MouseButton which,
                               bool releaseOutside = false) = 0;
  // The Down arrow key on the list, which has the keyboard focus.
  virtual void pressDownKey(ui::ComboBox& list) = 0;
  // The close box of the form's window.
  virtual void askToClose(ui::Form& form) = 0;
  // The keys of a hot key, pressed and released while another program has the focus.
  virtual void pressHotKey(unsigned modifiers, unsigned virtualKey) = 0;
  // Runs `action` from the event loop once `form` shows modally.
  virtual void whenModal(ui::Form& form, std::function<void()> action) = 0;

  // The texts of the error displays shown so far, each answered with OK as it came.
  virtual std::vector<std::string> errorTexts() = 0;
  // All displays together, in screen pixels.
  virtual ui::Rect desktop() = 0;
};

std::unique_ptr<ToolkitDriver> makeToolkitDriver();

}  // namespace hayamiru::tests
