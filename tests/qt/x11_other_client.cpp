// Another X client for the X11 tests, as a second program on the desktop would be:
//   x11_other_client window              maps a window and takes the keyboard focus
//   x11_other_client grab KEYSYM MASK    holds KEYSYM with the modifier MASK on the root
//                                        window, for every Caps Lock and Num Lock state
// Prints "ready WINDOW" (or "refused" when the X server refused the grab), then one line per
// key press it receives, "KEYSYM STATE", until its standard input closes.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool refused = false;

int noteRefusal(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) {
    refused = true;
  }
  return 0;
}

void takeFocus(Display* display, Window window) {
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != MapNotify);
  // Ask the window manager, as a user's click would.
  XEvent activate{};
  activate.xclient.type = ClientMessage;
  activate.xclient.window = window;
  activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  activate.xclient.format = 32;
  activate.xclient.data.l[0] = 2;
  activate.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &activate);
  XSync(display, False);
  for (int tries = 0; tries < 100; ++tries) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == window) {
      return;
    }
    usleep(20000);
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || argc < 2) {
    std::fprintf(stderr, "usage: x11_other_client window | grab KEYSYM MASK\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  Window window = root;
  if (std::strcmp(argv[1], "window") == 0) {
    window = XCreateSimpleWindow(display, root, 20, 20, 200, 100, 1, 0, 0xFFFFFF);
    XStoreName(display, window, "other client");
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    takeFocus(display, window);
  } else if (std::strcmp(argv[1], "grab") == 0 && argc == 4) {
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[2]));
    const auto mask = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0));
    XSetErrorHandler(noteRefusal);
    for (const unsigned locks :
         {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
      XGrabKey(display, key, mask | locks, root, False, GrabModeAsync, GrabModeAsync);
    }
    XSync(display, False);
    XSelectInput(display, root, KeyPressMask);
  } else {
    return 2;
  }
  std::printf(refused ? "refused\n" : "ready %lu\n", window);
  std::fflush(stdout);

  pollfd watched[] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyPress) {
        const KeySym keysym = XLookupKeysym(&event.xkey, 0);
        const char* name = XKeysymToString(keysym);
        std::printf("%s %u\n", name != nullptr ? name : "?", event.xkey.state);
        std::fflush(stdout);
      }
    }
    poll(watched, 2, -1);
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
        break;
      }
    }
  }
  XCloseDisplay(display);
  return 0;
}
