#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contract/toolkit_driver.h"
#include "hayamiru/ui/application.h"
#include "layout.h"

namespace hayamiru::tests {

// A fresh application of the back end under test for each test, with the program's own
// layout to build windows from.
class ToolkitContract : public ::testing::Test {
 protected:
  ui::Application& app() { return driver->application(); }

  // The main window as the program makes it, at a place of the test's choosing.
  std::unique_ptr<ui::Form> makeMain(int left = 200, int top = 150) {
    ui::FormOptions options = layout::mainWindow();
    options.left = left;
    options.top = top;
    return app().createForm(options, nullptr);
  }

  std::unique_ptr<ui::Form> makeDialog(ui::Form& main) {
    return app().createForm(layout::hotKeyDialog(), &main);
  }

  void show(ui::Form& form) {
    form.show();
    driver->waitUntilShown(form);
  }

  std::unique_ptr<ToolkitDriver> driver = makeToolkitDriver();
};

}  // namespace hayamiru::tests
