/*
 * Builds the path of the settings folder from two environment values and, when a file in that
 * folder is saved, makes the folder first. settingsFolderFor only puts text together; making
 * happens in replaceAll, which runs makeFolders and then hands the write to the wrapped file
 * access. Reads pass straight through.
 */
#include "hayamiru/posix/settings_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "hayamiru/core/errors.h"
#include "system_text.h"

namespace hayamiru::posix {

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

// mkdir -p, each folder it makes private to the user. 0 when the folder is there afterwards,
// otherwise the errno of the step that failed.
int makeFolders(const std::string& path) {
  // Takes each prefix that ends before a slash, then the whole path: "/home/u/.config" is tried as
  // "/home", "/home/u" and "/home/u/.config". Starting at 1 skips the leading slash, which would
  // give an empty name.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return errno;
    }
    if (slash == std::string::npos) {
      return 0;
    }
  }
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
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
  // A lone "/" is kept, and the return below then adds no second one: "/" gives "/hayamiru",
  // "/cfg//" gives "/cfg/hayamiru".
  while (base.size() > 1 && base.back() == '/') {
    base.pop_back();
  }
  return base + (base == "/" ? "" : "/") + "hayamiru";
}

std::string settingsFolder() {
  return settingsFolderFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

FolderMakingFileAccess::FolderMakingFileAccess(core::FileAccess& files, std::string folder)
    : files_(files), folder_(std::move(folder)) {}

std::optional<std::string> FolderMakingFileAccess::readAll(const std::string& path) {
  return files_.readAll(path);
}

void FolderMakingFileAccess::replaceAll(const std::string& path, std::string_view bytes) {
  // Compared as text: a path that spells the folder differently makes nothing here.
  if (folderOf(path) == folder_) {
    if (const int error = makeFolders(folder_); error != 0) {
      throw core::EFCreateError(path, systemText(error));
    }
  }
  files_.replaceAll(path, bytes);
}

}  // namespace hayamiru::posix
