// Put before the C library (LD_PRELOAD) by the start-up test: the C library of a system
// without the C.UTF-8 locale, which answers every other locale as it would.

#include <dlfcn.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

extern "C" locale_t newlocale(int categoryMask, const char* locale, locale_t base) {
  if (locale != nullptr &&
      (std::strcmp(locale, "C.UTF-8") == 0 || std::strcmp(locale, "C.utf8") == 0)) {
    errno = ENOENT;
    return nullptr;
  }
  using NewLocale = locale_t (*)(int, const char*, locale_t);
  static const auto next = reinterpret_cast<NewLocale>(dlsym(RTLD_NEXT, "newlocale"));
  return next(categoryMask, locale, base);
}
