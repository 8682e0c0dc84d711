#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "hayamiru/core/atom_table.h"
#include "hayamiru/posix/case_mapping.h"
#include "hayamiru/posix/clocks.h"
#include "hayamiru/posix/file_access.h"
#include "hayamiru/posix/settings_folder.h"
#include "hayamiru/ui/application.h"
#include "hayamiru/ui/main_form.h"
#include "hot_key/global_hot_keys.h"
#include "hot_key/toggle_service.h"
#include "qt_regional_settings.h"
#include "qt_session_end.h"

namespace hayamiru::qt {

class QtForm;

class QtApplication final : public ui::Application {
 public:
  // `hotKeys` null: the mechanism of the platform Qt runs on.
  QtApplication(int& argc, char** argv, std::unique_ptr<GlobalHotKeys> hotKeys = nullptr);
  ~QtApplication() override;
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  std::unique_ptr<ui::Form> createForm(const ui::FormOptions& options, ui::Form* owner) override;
  void run(ui::Form& mainForm) override;
  void showModal(ui::Form& form) override;
  void showErrorBox(const std::string& title, const std::string& text) override;
  void showRunTimeErrorBox(const std::string& text) override;
  [[noreturn]] void exitProcess(int exitCode) override;

  core::MonotonicClock& monotonicClock() override { return monotonicClock_; }
  core::LocalClock& localClock() override { return localClock_; }
  // Makes the settings folder when the settings file is saved.
  core::FileAccess& fileAccess() override { return settingsFileAccess_; }
  const core::CaseMapping& caseMapping() const override { return caseMapping_; }
  const core::RegionalSettings& regionalSettings() const override { return regionalSettings_; }

  std::string executablePath() const override { return executablePath_; }
  // An installed program's own folder is not writable, so the file goes to the user's
  // configuration folder, named after the executable as on Windows:
  // "$XDG_CONFIG_HOME/hayamiru/hayamiru_ユーザー設定.ini".
  std::string settingsFilePath() const override;
  ui::WorkArea workArea() const override;
  // X11 gives no word of failure: the text is offered to other programs when they ask.
  void setClipboardText(const std::string& text) override;
  std::uint16_t globalAddAtom(std::string_view name) override;
  void globalDeleteAtom(std::uint16_t atom) override;

  // What this desktop's way of taking a key for the whole desktop asks of the user.
  std::string hotKeyInstructionText() const override;

  // Keeps a QApplication made before this object until after everything else of it has gone.
  void own(std::unique_ptr<QApplication> toolkit) { ownApplication_ = std::move(toolkit); }

  // What the forms ask of the application.
  GlobalHotKeys& hotKeys() { return *hotKeys_; }
  QtForm* mainForm() const;
  void formDestroyed(const QtForm& form);
  // The main form has closed: the event loop ends after the event being handled.
  void mainFormClosed(const QtForm& form);

 private:
  // SIGINT or SIGHUP: the user ends the program from its terminal.
  void interrupted();

  std::unique_ptr<QApplication> ownApplication_;  // first: everything below needs it
  posix::PosixMonotonicClock monotonicClock_;
  posix::PosixLocalClock localClock_;
  posix::PosixFileAccess fileAccess_;
  posix::FolderMakingFileAccess settingsFileAccess_;  // after fileAccess_, which it uses
  posix::PosixCaseMapping caseMapping_;
  QtRegionalSettings regionalSettings_;
  core::AtomTable atoms_;
  bool running_ = false;
  // Before the hot keys, which ask whether this copy is the first, and after them at the end:
  // another copy must not take the name while this one still holds what comes with it.
  ToggleService toggleService_;
  std::unique_ptr<GlobalHotKeys> hotKeys_;
  std::string executablePath_;
  ui::MainFormChoice mainForm_;
  std::vector<QtForm*> forms_;
  SessionEndWatch sessionEnd_;
};

}  // namespace hayamiru::qt
