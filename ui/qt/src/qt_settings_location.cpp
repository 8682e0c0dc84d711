/*
 * Works out the user's settings folder and, as a separate step, creates it. settingsFolderFor
 * creates nothing; settingsExecutablePath makes the missing folders and returns the joined path
 * whether or not that succeeded.
 */
#include "qt_settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hayamiru::qt {

namespace {

std::string homeFolder(const char* home) {
  if (home != nullptr && home[0] != '\0') {
    return home;
  }
  // A session without HOME still has a home in the password database.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

// mkdir -p with 0700 for the parts it creates.
void makeFolders(const std::string& path) {
  // Starts at 1 to pass the root slash. "/home/a/.config" is made as "/home", "/home/a", then
  // whole, when slash is npos and the loop ends.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return;
    }
    if (slash == std::string::npos) {
      return;
    }
  }
}

}  // namespace

std::string settingsFolderFor(const char* xdgConfigHome, const char* home) {
  std::string base;
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else {
    base = homeFolder(home);
    if (base.back() != '/') {
      base += '/';
    }
    base += ".config";
  }
  // "/cfg//" becomes "/cfg" and gives "/cfg/hayamiru"; a lone "/" is kept and gives "/hayamiru",
  // without a doubled slash.
  while (base.size() > 1 && base.back() == '/') {
    base.pop_back();
  }
  return base + (base == "/" ? "" : "/") + "hayamiru";
}

std::string settingsExecutablePath(const std::string& settingsFolder,
                                   const std::string& executableFileName) {
  makeFolders(settingsFolder);
  return settingsFolder + "/" + executableFileName;
}

}  // namespace hayamiru::qt
