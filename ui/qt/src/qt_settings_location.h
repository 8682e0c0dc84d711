#pragma once

#include <string>

namespace hayamiru::qt {

// The folder that holds the settings file: "$XDG_CONFIG_HOME/hayamiru", or
// "$HOME/.config/hayamiru" when XDG_CONFIG_HOME is unset, empty or not an absolute path (the
// XDG base directory rules). Either argument may be null.
std::string settingsFolderFor(const char* xdgConfigHome, const char* home);

// The path the program is told is its executable's: the settings folder joined with the
// executable's file name. The program keeps its settings beside its executable, as
// "<executable path>_ユーザー設定.ini"; an installed program's own folder is not writable, so
// on Linux the file goes to the user's configuration folder under the same name, and the
// program, which otherwise uses only the file name (for the title and the dialog's text),
// works unchanged. Creates the folder (mode 0700, like every XDG folder) when it is missing;
// a folder that cannot be made shows up later as the settings file's own create error.
std::string settingsExecutablePath(const std::string& settingsFolder,
                                   const std::string& executableFileName);

}  // namespace hayamiru::qt
