#include "gnome_gio_library.h"

#include <dlfcn.h>

namespace hayamiru::qt {

namespace {

// The run-time name of the library, as its package installs it; the development link
// (libgio-2.0.so) is not on every machine.
constexpr const char* kLibrary = "libgio-2.0.so.0";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

const GioLibrary* GioLibrary::get() {
  static const GioLibrary* const loaded = []() -> const GioLibrary* {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      return nullptr;
    }
    // GObject's and GLib's functions are found through GIO's handle: they are its dependencies.
    static GioLibrary gio{};
    const bool all = true
#define HAYAMIRU_GIO_RESOLVE(name) &&resolve(library, "g_" #name, gio.name)
        HAYAMIRU_GIO_FUNCTIONS(HAYAMIRU_GIO_RESOLVE);
#undef HAYAMIRU_GIO_RESOLVE
    if (!all) {
      dlclose(library);
      return nullptr;
    }
    return &gio;
  }();
  return loaded;
}

}  // namespace hayamiru::qt
