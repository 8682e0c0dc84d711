/*
 * Tests each display server by opening a connection and closing it again at once. The list of
 * platforms is settled first and then walked in order, each entry going to the X11 or the Wayland
 * probe, which answers with a message for the user or an empty string for success. The first
 * success ends the walk and drops the messages gathered from earlier entries.
 */
#include "qt_display_reach.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hayamiru::qt {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Empty when the X server answers.
std::string x11Problem(const std::string& display) {
  if (display.empty() && environment("DISPLAY").empty()) {
    return "X11: DISPLAY が設定されていません";
  }
  // A null name makes xcb read DISPLAY itself. xcb_connect returns an object even when it fails,
  // so the error is asked for separately and the object is released either way.
  xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (!failed) {
    return {};
  }
  return "X11: ディスプレイ「" + (display.empty() ? environment("DISPLAY") : display) +
         "」に接続できません";
}

// Empty when the compositor's socket takes a connection; found as the Wayland client library
// finds it.
std::string waylandProblem() {
  std::string socketPath = environment("WAYLAND_DISPLAY");
  if (socketPath.empty()) {
    socketPath = "wayland-0";
  }
  if (socketPath.front() != '/') {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
      return "Wayland: XDG_RUNTIME_DIR が設定されていません";
    }
    socketPath = runtime + "/" + socketPath;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool connected = false;
  // Strictly less, because the terminating null is copied too; a longer path counts as not
  // connectable.
  if (fd >= 0 && socketPath.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  if (fd >= 0) {
    ::close(fd);
  }
  return connected ? std::string() : "Wayland: 「" + socketPath + "」に接続できません";
}

}  // namespace

std::vector<std::string> unreachableDisplays(int argc, char** argv) {
  std::string platforms = environment("QT_QPA_PLATFORM");
  std::string display;
  // Stops before the last argument, since an option there has no value; the inner ++i keeps a
  // value from being read as an option.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.starts_with("--")) {
      argument.remove_prefix(1);  // as Qt reads its options
    }
    if (argument == "-platform") {
      platforms = argv[++i];
    } else if (argument == "-display") {
      display = argv[++i];
    }
  }
  if (platforms.empty()) {
    platforms = "xcb";
  }
  std::vector<std::string> problems;
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::string_view entry = rest.substr(0, rest.find(';'));
    // For "wayland;xcb" the entry's 7 characters and the separator go, leaving "xcb"; min() covers
    // the last entry, which has no separator.
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    const std::string_view name = entry.substr(0, entry.find(':'));  // options follow a colon
    std::string problem;
    if (name == "xcb") {
      problem = x11Problem(display);
    } else if (name.starts_with("wayland")) {
      problem = waylandProblem();
    } else if (!name.empty()) {
      return {};
    }
    if (problem.empty() && !name.empty()) {
      return {};
    }
    if (!problem.empty()) {
      problems.push_back(problem);
    }
  }
  return problems;
}

}  // namespace hayamiru::qt
