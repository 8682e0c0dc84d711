#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "fake_hot_keys.h"
#include "qt_application_impl.h"
#include "qt_form.h"
#include "qt_test_support.h"

namespace hayamiru::testing {

// The Qt back end with a private settings folder and the hot-key mechanism played by the
// test; error boxes are answered and recorded.
class BackendFixture : public ::testing::Test {
 protected:
  std::unique_ptr<qt::QtForm> makeForm(ui::FormSpec spec, qt::QtForm* owner = nullptr) {
    return std::unique_ptr<qt::QtForm>(
        dynamic_cast<qt::QtForm*>(app.createForm(spec, owner).release()));
  }

  static ui::FormSpec mainSpec() {
    ui::FormSpec spec;
    spec.caption = "ハヤミル 1.40";
    spec.clientWidth = 306;
    spec.clientHeight = 46;
    spec.stayOnTop = true;
    spec.left = 100;
    spec.top = 80;
    return spec;
  }

  static ui::FormSpec dialogSpec() {
    ui::FormSpec spec;
    spec.caption = "スタート/ストップボタンを操作";
    spec.clientWidth = 266;
    spec.clientHeight = 249;
    spec.border = ui::BorderStyle::Dialog;
    spec.placement = ui::FormPlacement::MainFormCenter;
    return spec;
  }

  static inline int argc = 1;
  static inline char programName[] = "hayamiru";
  static inline char* argv[] = {programName, nullptr};

  PrivateConfigHome config;
  FakeHotKeys* hotKeys = new FakeHotKeys;  // owned by the application
  qt::QtApplication app{argc, argv, std::unique_ptr<qt::GlobalHotKeys>(hotKeys)};
  ErrorBoxes errors;
};

}  // namespace hayamiru::testing
