// The contract suite's driver for the in-memory toolkit: time is virtual and passes a
// millisecond at a time; a person's actions are the fake controls' own.

#include <algorithm>

#include "contract/toolkit_driver.h"
#include "support/fake_file_access.h"
#include "support/fake_toolkit.h"

namespace hayamiru::tests {
namespace {

class FakeToolkitDriver final : public ToolkitDriver {
 public:
  FakeToolkitDriver() {
    // The loop of run(): events until the main window has closed.
    app_.whileRunning = [this] {
      // The limit is a minute of virtual time, so a main window that does not close ends the loop
      // instead of hanging the test.
      runUntil([this] { return app_.terminated; }, std::chrono::minutes(1));
    };
  }

  ui::Application& application() override { return app_; }

  void pass(std::chrono::milliseconds duration) override { app_.advance(duration.count()); }

  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    // The condition is tested before any time passes, so one that already holds costs nothing, and
    // with a timeout of 0 it is still tested once.
    for (std::int64_t passed = 0; !done(); ++passed) {
      if (passed >= timeout.count()) {
        return false;
      }
      app_.advance(1);
    }
    return true;
  }

  void waitUntilShown(ui::Form&) override {}

  void pressAndRelease(ui::GlassButton& button, ui::MouseButton which,
                       bool releaseOutside) override {
    dynamic_cast<FakeGlassButton&>(button).press(which, !releaseOutside);
  }

  void pressDownKey(ui::ComboBox& list) override {
    auto& fake = dynamic_cast<FakeComboBox&>(list);
    // At the last item the key does nothing: with four items and index 3, 4 < 4 fails. With no
    // selection, -1, it chooses item 0.
    if (fake.itemIndex() + 1 < fake.itemCount()) {
      fake.choose(fake.itemIndex() + 1);
    }
  }

  void askToClose(ui::Form& form) override { dynamic_cast<FakeForm&>(form).requestClose(); }

  void pressHotKey(unsigned modifiers, unsigned virtualKey) override {
    for (FakeForm* form : app_.forms) {
      for (const auto& [id, keys] : form->hotKeys) {
        if (keys == std::make_pair(modifiers, virtualKey)) {
          form->sendHotKey(id);
          // Leaves straight after the handler has run, so a handler that changes the registrations
          // cannot upset the loops. Keys that no form holds have no effect.
          return;
        }
      }
    }
  }

  void whenModal(ui::Form& form, std::function<void()> action) override {
    app_.whileModal = [&form, action = std::move(action)](FakeForm& shown) {
      // Other forms shown modally are ignored. The form is held by reference and must outlive the
      // hook, and a later call replaces the action.
      if (&shown == &form) {
        action();
      }
    };
  }

  std::vector<std::string> errorTexts() override {
    std::vector<std::string> texts;
    for (const auto& [title, text] : app_.errorBoxes) {
      texts.push_back(text);
    }
    return texts;
  }

  ui::Rect desktop() override { return app_.desktop; }

 private:
  FakeFileAccess files_;
  // Built on files_, so it has to be declared after it.
  FakeApplication app_{files_};
};

}  // namespace

std::unique_ptr<ToolkitDriver> makeToolkitDriver() {
  return std::make_unique<FakeToolkitDriver>();
}

}  // namespace hayamiru::tests
