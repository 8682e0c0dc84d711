#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "hayamiru/ui/application.h"
#include "hayamiru/ui/main_form.h"
#include "win32_case_mapping.h"
#include "win32_clocks.h"
#include "win32_file_access.h"
#include "win32_regional_settings.h"

namespace hayamiru::win32 {

class Win32Form;

class Win32Application final : public ui::Application {
 public:
  Win32Application();
  ~Win32Application() override;
  Win32Application(const Win32Application&) = delete;
  Win32Application& operator=(const Win32Application&) = delete;

  std::unique_ptr<ui::Form> createForm(const ui::FormOptions& options, ui::Form* owner) override;
  void run(ui::Form& mainForm) override;
  void showModal(ui::Form& form) override;
  void showErrorBox(const std::string& title, const std::string& text) override;
  void showRunTimeErrorBox(const std::string& text) override;
  [[noreturn]] void exitProcess(int exitCode) override;

  core::MonotonicClock& monotonicClock() override { return monotonicClock_; }
  core::LocalClock& localClock() override { return localClock_; }
  core::FileAccess& fileAccess() override { return fileAccess_; }
  const core::CaseMapping& caseMapping() const override { return caseMapping_; }
  const core::RegionalSettings& regionalSettings() const override { return regionalSettings_; }

  std::string executablePath() const override;
  ui::WorkArea workArea() const override;
  void setClipboardText(const std::string& text) override;
  std::uint16_t globalAddAtom(std::string_view name) override;
  void globalDeleteAtom(std::uint16_t atom) override;

  // What the forms tell the application.
  HINSTANCE instance() const { return instance_; }
  void formCreated(Win32Form& form);
  void formDestroyed(Win32Form& form);
  bool isMainForm(const Win32Form& form) const;
  Win32Form* mainForm() const;
  // The main window has closed: the loop ends after the message being handled.
  void terminate();
  // The system announced a change of its settings.
  void settingsChanged();

 private:
  // Hands one message to its window, letting a form's dialog navigation (Tab between its
  // tab stops, keys for a focused button) see keyboard input first.
  void dispatch(MSG& message);
  Win32Form* formOf(HWND window) const;
  HWND clipboardOwner();
  // Disables every enabled, visible form but `except`; returns what it disabled.
  std::vector<HWND> disableOtherForms(const Win32Form* except);

  HINSTANCE instance_;
  HWND messageWindow_ = nullptr;  // owns the clipboard while we write it; made at the first copy
  std::vector<Win32Form*> forms_;
  ui::MainFormChoice mainForm_;
  bool terminating_ = false;

  Win32MonotonicClock monotonicClock_;
  Win32LocalClock localClock_;
  Win32FileAccess fileAccess_;
  Win32CaseMapping caseMapping_;
  Win32RegionalSettings regionalSettings_;
};

}  // namespace hayamiru::win32
