#include "hayamiru/ui/application.h"

#include <exception>
#include <string>
#include <string_view>

#include "hayamiru/core/executable_name.h"
#include "hayamiru/core/hot_key_dialog_text.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/ui/error_display_text.h"

namespace hayamiru::ui {

std::string Application::title() const {
  return applicationTitleFor(executablePath(), caseMapping());
}

std::string Application::settingsFilePath() const {
  return core::userSettingsPath(executablePath());
}

std::string Application::hotKeyInstructionText() const {
  return core::hotKeyInstructionText(executablePath());
}

bool Application::invoke(const std::function<void()>& handler) {
  try {
    if (handler) {
      handler();
    }
    return true;
  } catch (...) {
    showException(std::current_exception());
    return false;
  }
}

void Application::showException(const std::exception_ptr& error) {
  const std::string message = errorMessage(error, "Unknown error");
  try {
    showErrorBox(title(), errorDisplayText(message));
  } catch (...) {
    // Nothing is left to report an error of the error display with; the loop goes on.
  }
}

void Application::showRunTimeError(const std::exception_ptr& error, std::string_view place) {
  const std::string message = errorMessage(error, "");
  try {
    showRunTimeErrorBox(runTimeErrorText(errorKindName(error),
                                         std::string(core::executableFileName(executablePath())),
                                         place, message));
  } catch (...) {
    // The process ends with its exit code whether or not the box could be shown.
  }
}

void Application::endSession() {
  invoke(onEndSession);
  exitProcess(0);
}

}  // namespace hayamiru::ui
