#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hayamiru/core/hot_key_registration.h"
#include "hayamiru/core/stopwatch.h"
#include "hayamiru/ui/application.h"
#include "hayamiru/ui/form.h"
#include "hayamiru_version.h"

namespace hayamiru {

class TForm4;

// The main window: the stopwatch's display and buttons, the team name, the copy of the
// result line, the global hot key and the settings saved on close.
class TForm3 : private core::StopwatchView, private core::HotKeyPlatform {
 public:
  // Creates the window hidden with its stored layout (one-line captions, all four buttons
  // enabled and bold, at 0, 0); FormCreate then fills it in.
  explicit TForm3(ui::Application& application);
  ~TForm3() override;
  TForm3(const TForm3&) = delete;
  TForm3& operator=(const TForm3&) = delete;

  ui::Form& form() { return *form_; }

  // Event handlers.
  void FormCreate();
  void ExecReset();
  void btnSTAClick();
  void Timer1Timer();
  void btnENDClick();
  void btnRESETClick();
  void btnCOPYClick();
  void FormClose();
  void btnSTAMouseDown(ui::MouseButton button);
  void SetHotKey2();
  void FormDestroy();
  void WMHotKey(std::int64_t id);
  // What the hot key does, also asked for from outside (a desktop shortcut's command):
  // stop a running watch, otherwise start or continue it.
  void ToggleStartStop();

  // The hot-key choice; written by the hot-key dialog, registered by SetHotKey2.
  std::int32_t int_cb_KeyAdd2 = 0;
  std::int32_t int_cb_Key2 = 0;

  // The hot-key dialog that a right press on start or stop shows; set once it exists.
  TForm4* Form4 = nullptr;

 private:
  // core::StopwatchView
  std::string displayText() const override;
  void setDisplayText(const std::string& text) override;
  bool timerEnabled() const override;
  void setTimerEnabled(bool enabled) override;
  void showAvailability(const core::Availability& availability) override;

  // core::HotKeyPlatform
  std::uint16_t GlobalAddAtom(std::string_view name) override;
  void GlobalDeleteAtom(std::uint16_t atom) override;
  void RegisterHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) override;
  void UnregisterHotKey(std::int32_t id) override;

  std::string settingsPath() const;

  ui::Application& app_;
  std::unique_ptr<ui::Form> form_;

 public:
  ui::GlassButton& btnSTA;
  ui::GlassButton& btnEND;
  ui::Label& lblTIME;
  ui::Edit& edtNAME;
  ui::GlassButton& btnCOPY;
  ui::GlassButton& btnRESET;
  ui::Timer& Timer1;

 private:
  core::Stopwatch stopwatch_;
  core::HotKeyRegistration hotKey_;
};

// The main window's caption, also the last piece of the result line.
inline constexpr std::string_view kMainCaption = "ハヤミル " HAYAMIRU_VERSION;

}  // namespace hayamiru
