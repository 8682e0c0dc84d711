#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "fake_hot_keys.h"
#include "layout.h"
#include "qt_application_impl.h"
#include "qt_form.h"
#include "qt_test_support.h"

namespace hayamiru::tests {

// The Qt back end with a private settings folder and the hot-key mechanism played by the
// test; error boxes are answered and recorded.
class BackendFixture : public ::testing::Test {
 protected:
  std::unique_ptr<qt::QtForm> makeForm(ui::FormOptions options, qt::QtForm* owner = nullptr) {
    return std::unique_ptr<qt::QtForm>(
        dynamic_cast<qt::QtForm*>(app.createForm(options, owner).release()));
  }

  // The program's two windows, the main one at a place of the test's own.
  static ui::FormOptions mainOptions() {
    ui::FormOptions options = layout::mainWindow();
    options.left = 100;
    options.top = 80;
    return options;
  }

  static ui::FormOptions dialogOptions() { return layout::hotKeyDialog(); }

  static inline int argc = 1;
  static inline char programName[] = "hayamiru";
  static inline char* argv[] = {programName, nullptr};

  PrivateConfigHome config;
  FakeHotKeys* hotKeys = new FakeHotKeys;  // owned by the application
  qt::QtApplication app{argc, argv, std::unique_ptr<qt::GlobalHotKeys>(hotKeys)};
  ErrorBoxes errors;
};

}  // namespace hayamiru::tests
