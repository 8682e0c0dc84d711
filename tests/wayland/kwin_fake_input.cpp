// Types and clicks into a KWin compositor the way a keyboard and a mouse would, through KWin's
// fake-input protocol. Reads one command per line from standard input and answers each with
// "ok" once the compositor has taken it (or "error ..." for a line it does not understand):
//   key CODE 1|0       a key (Linux input event code) pressed or released
//   move X Y           the pointer to an absolute position in the compositor's space
//   button CODE 1|0    a mouse button (BTN_LEFT 272, BTN_RIGHT 273) pressed or released
// The compositor must allow the protocol (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in a test).

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

struct Globals {
  org_kde_kwin_fake_input* fakeInput = nullptr;
};

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{announce, withdraw};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.fakeInput == nullptr) {
    std::fprintf(stderr, "the compositor offers no fake input of version 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Hayamiru tests", "typing keys");
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "key" || command == "button") {
      unsigned code = 0;
      unsigned state = 0;
      if (!(words >> code >> state)) {
        std::cout << "error " << line << std::endl;
        continue;
      }
      if (command == "key") {
        org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, state);
      } else {
        org_kde_kwin_fake_input_button(globals.fakeInput, code, state);
      }
    } else if (command == "move") {
      double x = 0;
      double y = 0;
      if (!(words >> x >> y)) {
        std::cout << "error " << line << std::endl;
        continue;
      }
      org_kde_kwin_fake_input_pointer_motion_absolute(globals.fakeInput, wl_fixed_from_double(x),
                                                      wl_fixed_from_double(y));
    } else {
      std::cout << "error " << line << std::endl;
      continue;
    }
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "the compositor went away\n");
      return 1;
    }
    std::cout << "ok" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
