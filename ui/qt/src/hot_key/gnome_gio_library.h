#pragma once

// GLib's headers name struct members `signals`, which Qt defines as a keyword: they come
// before any of Qt's. Only their types and macros are used; the functions come from the table.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

// The GIO functions the program calls, each by its name without `g_`.
#define HAYAMIRU_GIO_FUNCTIONS(X)       \
  X(free)                               \
  X(strfreev)                           \
  X(type_name)                          \
  X(object_unref)                       \
  X(variant_type_equal)                 \
  X(variant_unref)                      \
  X(settings_schema_source_get_default) \
  X(settings_schema_source_lookup)      \
  X(settings_schema_unref)              \
  X(settings_schema_list_keys)          \
  X(settings_schema_get_key)            \
  X(settings_schema_key_get_value_type) \
  X(settings_schema_key_get_summary)    \
  X(settings_schema_key_unref)          \
  X(settings_backend_get_default)       \
  X(settings_new)                       \
  X(settings_new_with_path)             \
  X(settings_get_strv)                  \
  X(settings_set_strv)                  \
  X(settings_get_string)                \
  X(settings_set_string)                \
  X(settings_get_boolean)               \
  X(settings_get_uint)                  \
  X(settings_get_user_value)            \
  X(settings_reset)                     \
  X(settings_sync)

namespace hayamiru::qt {

// GIO's settings (GSettings), from the library loaded at the first need. Only GNOME's custom
// shortcuts use them, and only where that mechanism is chosen; the program does not link GIO,
// so a start anywhere else neither loads nor initialises it. `gio.settings_new` is
// g_settings_new, and so on.
struct GioLibrary {
#define HAYAMIRU_GIO_MEMBER(name) decltype(&::g_##name) name;
  HAYAMIRU_GIO_FUNCTIONS(HAYAMIRU_GIO_MEMBER)
#undef HAYAMIRU_GIO_MEMBER

  // The functions, loading the library at the first call and keeping it loaded (GLib's types
  // cannot be unloaded); null where the library or one of the functions is missing.
  static const GioLibrary* get();
};

}  // namespace hayamiru::qt
