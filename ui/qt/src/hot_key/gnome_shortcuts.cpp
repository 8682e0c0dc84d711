// GLib's headers name struct members `signals`, which Qt defines as a keyword: they come first.
#include "gnome_gio_library.h"

// Qt after GLib.
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "gnome_shortcuts.h"
#include "hayamiru/core/hot_key_tables.h"

namespace hayamiru::qt {

namespace {

constexpr const char* kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kCustomShortcut =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kCustomList = "custom-keybindings";
// A path of the program's own, so that its entry is found again and no other is touched.
constexpr const char* kOwnPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/hayamiru/";
constexpr const char* kKeyboard = "org.gnome.desktop.peripherals.keyboard";
// GNOME's own actions with key bindings: the window manager's, the shell's, the compositor's
// and the settings daemon's.
constexpr std::array<const char*, 5> kActionSchemas{
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
    kMediaKeys,
};
// GNOME's settings daemon starts the commands one after another as the key's events come, on a
// busy machine (a held key makes thirty processes a second) a few hundred milliseconds late
// now and then (measured); the kernel counts a process's start in ticks of 10 ms. A deliberate
// second press within the delay and this much of the key's last repeat counts as the same
// press.
constexpr int kCommandLatencySpreadMs = 300;

// Called only once lookUp() has found GIO loaded: every object below comes from it.
const GioLibrary& gio() {
  return *GioLibrary::get();
}

struct GObjectDeleter {
  void operator()(gpointer object) const { gio().object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, GObjectDeleter>;

struct StrvDeleter {
  void operator()(gchar** strings) const { gio().strfreev(strings); }
};
using Strv = std::unique_ptr<gchar*, StrvDeleter>;

struct SchemaDeleter {
  void operator()(GSettingsSchema* schema) const { gio().settings_schema_unref(schema); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaDeleter>;

Schema lookUp(const char* id) {
  if (GioLibrary::get() == nullptr) {
    return nullptr;
  }
  GSettingsSchemaSource* source = gio().settings_schema_source_get_default();
  if (source == nullptr) {
    return nullptr;
  }
  return Schema(gio().settings_schema_source_lookup(source, id, TRUE));
}

// Settings of a schema that is installed; none otherwise (GSettings would end the program).
Settings settingsFor(const char* id, const char* path = nullptr) {
  if (!lookUp(id)) {
    return nullptr;
  }
  return Settings(path != nullptr ? gio().settings_new_with_path(id, path)
                                  : gio().settings_new(id));
}

QStringList stringsOf(GSettings* settings, const char* key) {
  QStringList strings;
  const Strv values(gio().settings_get_strv(settings, key));
  for (gchar** value = values.get(); *value != nullptr; ++value) {
    strings << QString::fromUtf8(*value);
  }
  return strings;
}

QString stringOf(GSettings* settings, const char* key) {
  gchar* value = gio().settings_get_string(settings, key);
  QString text = QString::fromUtf8(value);
  gio().free(value);
  return text;
}

bool setStrings(GSettings* settings, const char* key, const QStringList& strings) {
  std::vector<QByteArray> utf8;
  std::vector<const gchar*> values;
  for (const QString& s : strings) {
    utf8.push_back(s.toUtf8());
  }
  for (const QByteArray& s : utf8) {
    values.push_back(s.constData());
  }
  values.push_back(nullptr);
  return gio().settings_set_strv(settings, key, values.data()) != FALSE;
}

bool setString(GSettings* settings, const char* key, const QString& value) {
  return gio().settings_set_string(settings, key, value.toUtf8().constData()) != FALSE;
}

// An accelerator taken apart: which modifiers, and the key's name in lower case.
struct Combination {
  unsigned modifiers = 0;
  QString key;
};
constexpr unsigned kOtherModifier = 0x100;

std::optional<Combination> parse(const QString& accelerator) {
  Combination combination;
  QString rest = accelerator.trimmed();
  while (rest.startsWith(u'<')) {
    const qsizetype end = rest.indexOf(u'>');
    if (end < 0) {
      return std::nullopt;
    }
    const QString name = rest.mid(1, end - 1).toLower();
    if (name == QStringLiteral("shift")) {
      combination.modifiers |= core::kModShift;
    } else if (name == QStringLiteral("control") || name == QStringLiteral("ctrl") ||
               name == QStringLiteral("ctl") || name == QStringLiteral("primary")) {
      combination.modifiers |= core::kModControl;
    } else if (name == QStringLiteral("alt") || name == QStringLiteral("mod1")) {
      combination.modifiers |= core::kModAlt;
    } else {
      combination.modifiers |= kOtherModifier;  // <Super>, <Hyper>, <Meta>, <Mod4>...
    }
    rest = rest.mid(end + 1);
  }
  if (rest.isEmpty() || rest == QStringLiteral("disabled")) {
    return std::nullopt;
  }
  combination.key = rest.toLower();
  return combination;
}

bool backendKeepsSettings() {
  GSettingsBackend* backend = gio().settings_backend_get_default();
  if (backend == nullptr) {
    return false;
  }
  // Without dconf, GLib keeps settings in memory only: nothing would reach the settings daemon.
  const QString type = QString::fromUtf8(gio().type_name(G_OBJECT_TYPE(backend)));
  gio().object_unref(backend);
  return type != QStringLiteral("GMemorySettingsBackend") &&
         type != QStringLiteral("GNullSettingsBackend");
}

}  // namespace

bool GnomeShortcuts::available() {
  return lookUp(kMediaKeys) && lookUp(kCustomShortcut) && backendKeepsSettings();
}

QString GnomeShortcuts::accelerator(unsigned modifiers, const QString& keyName) {
  QString text;
  if ((modifiers & core::kModShift) != 0) {
    text += QStringLiteral("<Shift>");
  }
  if ((modifiers & core::kModControl) != 0) {
    text += QStringLiteral("<Control>");
  }
  if ((modifiers & core::kModAlt) != 0) {
    text += QStringLiteral("<Alt>");
  }
  return text + keyName;
}

bool GnomeShortcuts::sameCombination(const QString& first, const QString& second) {
  const auto a = parse(first);
  const auto b = parse(second);
  return a && b && a->modifiers == b->modifiers && a->key == b->key;
}

std::optional<QString> GnomeShortcuts::holderOf(const QString& accelerator) {
  for (const char* id : kActionSchemas) {
    const Schema schema = lookUp(id);
    const Settings settings = settingsFor(id);
    if (!schema || !settings) {
      continue;
    }
    const Strv keys(gio().settings_schema_list_keys(schema.get()));
    for (gchar** key = keys.get(); *key != nullptr; ++key) {
      GSettingsSchemaKey* schemaKey = gio().settings_schema_get_key(schema.get(), *key);
      const GVariantType* type = gio().settings_schema_key_get_value_type(schemaKey);
      QStringList bindings;
      if (gio().variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
        bindings = stringsOf(settings.get(), *key);
      } else if (gio().variant_type_equal(type, G_VARIANT_TYPE_STRING) &&
                 QByteArray(*key) != kCustomList) {
        bindings << stringOf(settings.get(), *key);
      }
      std::optional<QString> holder;
      for (const QString& binding : bindings) {
        if (sameCombination(binding, accelerator)) {
          const char* summary = gio().settings_schema_key_get_summary(schemaKey);
          holder = QString::fromUtf8(summary != nullptr ? summary : *key);
          break;
        }
      }
      gio().settings_schema_key_unref(schemaKey);
      if (holder) {
        return holder;
      }
    }
  }
  const Settings media = settingsFor(kMediaKeys);
  if (!media) {
    return std::nullopt;
  }
  for (const QString& path : stringsOf(media.get(), kCustomList)) {
    if (path == QLatin1String(kOwnPath)) {
      continue;
    }
    const Settings custom = settingsFor(kCustomShortcut, path.toUtf8().constData());
    if (custom && sameCombination(stringOf(custom.get(), "binding"), accelerator)) {
      return stringOf(custom.get(), "name");
    }
  }
  return std::nullopt;
}

bool GnomeShortcuts::setOwn(const QString& name, const QString& command, const QString& binding) {
  const Settings media = settingsFor(kMediaKeys);
  const Settings own = settingsFor(kCustomShortcut, kOwnPath);
  if (!media || !own) {
    return false;
  }
  // The entry first, then its place in the list: the settings daemon never sees half of it.
  bool written = setString(own.get(), "name", name) && setString(own.get(), "command", command) &&
                 setString(own.get(), "binding", binding);
  QStringList paths = stringsOf(media.get(), kCustomList);
  if (written && !paths.contains(QLatin1String(kOwnPath))) {
    paths << QString::fromLatin1(kOwnPath);
    written = setStrings(media.get(), kCustomList, paths);
  }
  gio().settings_sync();
  return written;
}

bool GnomeShortcuts::removeOwn() {
  const Settings media = settingsFor(kMediaKeys);
  const Settings own = settingsFor(kCustomShortcut, kOwnPath);
  if (!media || !own) {
    return false;
  }
  bool found = false;
  QStringList paths = stringsOf(media.get(), kCustomList);
  if (paths.removeAll(QString::fromLatin1(kOwnPath)) > 0) {
    setStrings(media.get(), kCustomList, paths);
    found = true;
  }
  // Also an entry that was written but never listed: its keys would come back with the path.
  for (const char* key : {"name", "command", "binding"}) {
    if (GVariant* value = gio().settings_get_user_value(own.get(), key)) {
      gio().variant_unref(value);
      gio().settings_reset(own.get(), key);
      found = true;
    }
  }
  // Before the program may end at once.
  gio().settings_sync();
  return found;
}

int GnomeShortcuts::repeatWindowMilliseconds() {
  const Settings keyboard = settingsFor(kKeyboard);
  if (!keyboard) {
    return 500 + kCommandLatencySpreadMs;  // GNOME's default delay
  }
  if (gio().settings_get_boolean(keyboard.get(), "repeat") == FALSE) {
    return 0;
  }
  return int(gio().settings_get_uint(keyboard.get(), "delay")) + kCommandLatencySpreadMs;
}

}  // namespace hayamiru::qt
