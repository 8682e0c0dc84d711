#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "hot_key_dialog.h"
#include "main_window.h"
#include "support/fake_file_access.h"
#include "support/fake_toolkit.h"
#include "support/settings_files.h"

namespace hayamiru::tests {

inline constexpr char kSettingsPath[] = "C:\\Tools\\Hayamiru.exe_ユーザー設定.ini";

// The two windows made the way start-up makes them, on the in-memory toolkit, with the
// settings file in memory.
class AppFixture : public ::testing::Test {
 protected:
  // The main window and the dialog, each with its creation handler run through the
  // application (so errors reach the error display).
  void createWindows() {
    form3 = std::make_unique<TForm3>(app);
    app.invoke([&] { form3->FormCreate(); });
    form4 = std::make_unique<TForm4>(app, *form3);
    app.invoke([&] { form4->FormCreate(); });
    form3->Form4 = form4.get();
  }

  void writeSettings(const std::string& bytes) { files.files[kSettingsPath] = bytes; }
  std::optional<std::string> settingsBytes() const {
    const auto file = files.files.find(kSettingsPath);
    return file == files.files.end() ? std::nullopt : std::optional<std::string>(file->second);
  }

  FakeForm& mainForm() { return *app.forms.at(0); }
  FakeForm& dialog() { return *app.forms.at(1); }
  FakeGlassButton& button(int index) { return *mainForm().buttons.at(index); }
  FakeGlassButton& startButton() { return button(0); }
  FakeGlassButton& stopButton() { return button(1); }
  FakeGlassButton& copyButton() { return button(2); }
  FakeGlassButton& resetButton() { return button(3); }
  FakeTimer& timer() { return *mainForm().timers.at(0); }
  std::string display() { return mainForm().labels.at(0)->text(); }
  FakeEdit& nameBox() { return *mainForm().edits.at(0); }
  FakeComboBox& modifierList() { return *dialog().lists.at(0); }
  FakeComboBox& keyList() { return *dialog().lists.at(1); }

  // Enabled-and-bold state of start, stop, copy and reset as "SECR" letters, "-" for an
  // unavailable one; a button that is enabled but not bold (or the other way) shows "?".
  std::string availability() {
    std::string picture;
    const char letters[] = "SECR";
    for (int i = 0; i < 4; ++i) {
      const auto& b = button(i);
      picture += b.enabled() != b.bold() ? '?' : (b.enabled() ? letters[i] : '-');
    }
    return picture;
  }

  // Time passes on the monotonic clock; the timer fires once per full period.
  void elapse(std::int64_t milliseconds) {
    while (milliseconds > 0) {
      const std::int64_t step = std::min<std::int64_t>(milliseconds, 300);
      app.clock.now += step;
      milliseconds -= step;
      if (step == 300) {
        timer().fire();
      }
    }
  }

  // The identifier the main window's hot key is registered under, 0 when none.
  std::int32_t registeredId() {
    const auto& keys = mainForm().hotKeys;
    return keys.empty() ? 0 : keys.begin()->first;
  }

  FakeFileAccess files;
  FakeApplication app{files};
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm4> form4;
};

}  // namespace hayamiru::tests
