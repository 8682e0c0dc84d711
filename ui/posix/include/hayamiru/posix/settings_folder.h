#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hayamiru/core/file_access.h"

namespace hayamiru::posix {

// The folder of the settings file under the XDG base directory rules:
// "$XDG_CONFIG_HOME/hayamiru", or "$HOME/.config/hayamiru" when XDG_CONFIG_HOME is unset,
// empty or not an absolute path. Either argument may be null; without HOME the password
// database names the home folder. Creates nothing.
std::string settingsFolderFor(const char* xdgConfigHome, const char* home);

// The same for this process's environment.
std::string settingsFolder();

// File access for files in a folder that may not exist yet. A save into `folder` first makes
// it, with any missing parents, private to the user (mode 0700, as the XDG rules ask of the
// folders a program makes); a folder that cannot be made is the file's EFCreateError with
// the system's reason, and nothing of the file is then made. Reading never makes anything.
class FolderMakingFileAccess : public core::FileAccess {
 public:
  FolderMakingFileAccess(core::FileAccess& files, std::string folder);

  const std::string& folder() const { return folder_; }

  std::optional<std::string> readAll(const std::string& path) override;
  void replaceAll(const std::string& path, std::string_view bytes) override;

 private:
  core::FileAccess& files_;
  std::string folder_;
};

}  // namespace hayamiru::posix
