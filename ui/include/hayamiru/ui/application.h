#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "hayamiru/core/case_mapping.h"
#include "hayamiru/core/clocks.h"
#include "hayamiru/core/file_access.h"
#include "hayamiru/core/regional_settings.h"
#include "hayamiru/ui/form.h"
#include "hayamiru/ui/geometry.h"

namespace hayamiru::ui {

// The program's link to its platform: the message loop, window creation, the default error
// display and the system services the windows use. One per process.
class Application {
 public:
  virtual ~Application() = default;

  // A hidden window. `owner` (the main window for a dialog) keeps the new window above it and
  // gives it no task-bar button of its own.
  virtual std::unique_ptr<Form> createForm(const FormOptions& options, Form* owner) = 0;

  // Shows the main window and dispatches events until the program is terminated: the main
  // window closed, or the user's logon ending (then without asking the main window).
  virtual void run(Form& mainForm) = 0;

  // Shows `form` with every other window of the program disabled and returns when it has
  // been closed (hidden), dispatching all events meanwhile.
  virtual void showModal(Form& form) = 0;

  // The default error display: a message box with the error icon and one OK button.
  virtual void showErrorBox(const std::string& title, const std::string& text) = 0;

  // The run time's own error box, for an error outside every handler: task-modal, error icon,
  // caption "アプリケーションエラー", one OK button. Returns once it has been dismissed.
  virtual void showRunTimeErrorBox(const std::string& text) = 0;

  // Ends the process at once with `exitCode`, from wherever it is called, without returning
  // to any loop (an in-memory toolkit only notes it and ends its run).
  virtual void exitProcess(int exitCode) = 0;

  virtual core::MonotonicClock& monotonicClock() = 0;
  virtual core::LocalClock& localClock() = 0;
  virtual core::FileAccess& fileAccess() = 0;
  virtual const core::CaseMapping& caseMapping() const = 0;
  // Read at start and again whenever the system announces a change of settings.
  virtual const core::RegionalSettings& regionalSettings() const = 0;

  // The full path of the running executable.
  virtual std::string executablePath() const = 0;

  // The user settings file, formed anew at each call. By default beside the executable and
  // named after it, extension included: "C:\Tools\Hayamiru.exe_ユーザー設定.ini". Makes no
  // folder: a back end whose folder may be missing makes it when the file is saved.
  virtual std::string settingsFilePath() const;

  virtual WorkArea workArea() const = 0;

  // Replaces the whole clipboard with one Unicode text. Throws core::EClipboardError
  // ("クリップボード %s を開けません") when another program holds the clipboard.
  virtual void setClipboardText(const std::string& text) = 0;

  // What the hot-key dialog tells the user about making the hot key work on this platform.
  // By default the Windows text, which names the executable.
  virtual std::string hotKeyInstructionText() const;

  // Runs when hotKeyInstructionText() has changed: on desktops that answer later whether they
  // took the hot key (the Wayland portal), and how. Never on Windows.
  std::function<void()> onHotKeyInstructionTextChanged;

  // Runs when another process asks the running program to do what its hot key does (the
  // desktop's own shortcut for `hayamiru --toggle`, where no global hot key is to be had).
  // Never on Windows.
  std::function<void()> onToggleRequested;

  virtual std::uint16_t globalAddAtom(std::string_view name) = 0;
  virtual void globalDeleteAtom(std::uint16_t atom) = 0;

  // The title of the error display: the executable's file name up to its first full stop,
  // every character after the first in lower case.
  std::string title() const;

  // Runs one event handler the way the message loop does: an error escaping it is shown by
  // the default error display, and the program goes on. False when an error was shown.
  bool invoke(const std::function<void()>& handler);

  // Shows an error caught outside `invoke`.
  void showException(const std::exception_ptr& error);

  // Shows an error that escaped outside every handler in the run time's error box, naming its
  // kind, the module and `place`, the step of the program it broke off.
  void showRunTimeError(const std::exception_ptr& error, std::string_view place);

  // The program's ordered shutdown for the end of the user's logon session: no window is asked
  // to close, so nothing is saved.
  std::function<void()> onEndSession;

  // The logon session is ending: runs onEndSession as a handler, then ends the process with
  // exit code 0. Back ends call it before they answer the system's final notice, which may
  // end the process as soon as it has been answered.
  void endSession();
};

}  // namespace hayamiru::ui
