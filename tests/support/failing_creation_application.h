/*
 * Wraps another application object and passes every call straight through to it, except that one
 * chosen form creation throws instead. The forms that do get made are therefore the platform's
 * own, and so are its clocks, files and message boxes. The only state kept here is a running count
 * of creation attempts, which createForm compares with the number given to the constructor.
 */
#pragma once

// A platform's application whose n-th window cannot be made, for checking what the program
// does with an error outside every handler. Everything else is the platform's own.

#include <memory>
#include <stdexcept>
#include <string>

#include "hayamiru/ui/application.h"

namespace hayamiru::testing {

class FailingCreationApplication final : public ui::Application {
 public:
  // `failingForm` counts from 1: 1 fails the main window, 2 the dialog.
  FailingCreationApplication(ui::Application& platform, int failingForm)
      : platform_(platform), failingForm_(failingForm) {}

  std::unique_ptr<ui::Form> createForm(const ui::FormOptions& options, ui::Form* owner) override {
    // The failing attempt is counted too: with failingForm 2 the first call passes, the second
    // throws and the third passes again. A failingForm of 0 matches no attempt. The throw comes
    // before the platform is asked, so the platform has made nothing that would need undoing.
    if (++made_ == failingForm_) {
      throw std::runtime_error("ウィンドウを作成できません");
    }
    return platform_.createForm(options, owner);
  }
  void run(ui::Form& mainForm) override { platform_.run(mainForm); }
  void showModal(ui::Form& form) override { platform_.showModal(form); }
  void showErrorBox(const std::string& title, const std::string& text) override {
    platform_.showErrorBox(title, text);
  }
  void showRunTimeErrorBox(const std::string& text) override {
    platform_.showRunTimeErrorBox(text);
  }
  void exitProcess(int exitCode) override { platform_.exitProcess(exitCode); }
  core::MonotonicClock& monotonicClock() override { return platform_.monotonicClock(); }
  core::LocalClock& localClock() override { return platform_.localClock(); }
  core::FileAccess& fileAccess() override { return platform_.fileAccess(); }
  const core::CaseMapping& caseMapping() const override { return platform_.caseMapping(); }
  const core::RegionalSettings& regionalSettings() const override {
    return platform_.regionalSettings();
  }
  std::string executablePath() const override { return platform_.executablePath(); }
  std::string settingsFilePath() const override { return platform_.settingsFilePath(); }
  ui::WorkArea workArea() const override { return platform_.workArea(); }
  void setClipboardText(const std::string& text) override { platform_.setClipboardText(text); }
  std::string hotKeyInstructionText() const override { return platform_.hotKeyInstructionText(); }
  std::uint16_t globalAddAtom(std::string_view name) override {
    return platform_.globalAddAtom(name);
  }
  void globalDeleteAtom(std::uint16_t atom) override { platform_.globalDeleteAtom(atom); }

 private:
  // Held by reference and not owned, so the platform must outlive this object.
  ui::Application& platform_;
  int failingForm_;
  int made_ = 0;
};

}  // namespace hayamiru::testing
