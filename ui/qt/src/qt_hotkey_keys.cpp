/*
 * Translates the program's key choices into X keysyms and into shortcut trigger strings. Both come
 * from one table indexed by key row, and virtual-key codes are first turned into a row by the core
 * tables. Row 0 stands for no key, and its zero keysym and null name carry that through to each
 * result.
 */
#include "qt_hotkey_keys.h"

#include <X11/keysym.h>

#include <array>
#include <cstddef>

#include "hayamiru/core/hotkey_tables.h"

namespace hayamiru::qt {

namespace {

// Position is the only link to the program's table, so a row added or moved there needs the same
// change here. Too few rows would still compile, leaving zero entries at the end.
struct X11Key {
  std::uint32_t keysym;
  const char* name;  // the keysym's own name, which is what the trigger strings use
};

// Row for row the program's key table.
constexpr std::array<X11Key, core::kKeyRows> kKeysByRow{{
    {0, nullptr},  // no hot key
    {XK_Escape, "Escape"},
    {XK_F1, "F1"},
    {XK_F2, "F2"},
    {XK_F3, "F3"},
    {XK_F4, "F4"},
    {XK_F5, "F5"},
    {XK_F6, "F6"},
    {XK_F7, "F7"},
    {XK_F8, "F8"},
    {XK_F9, "F9"},
    {XK_F10, "F10"},
    {XK_F11, "F11"},
    {XK_F12, "F12"},
    {XK_Scroll_Lock, "Scroll_Lock"},
    {XK_Pause, "Pause"},
    {XK_Tab, "Tab"},
    {XK_Zenkaku_Hankaku, "Zenkaku_Hankaku"},
    {XK_Muhenkan, "Muhenkan"},
    {XK_Henkan_Mode, "Henkan_Mode"},
    {XK_Hiragana_Katakana, "Hiragana_Katakana"},
    {XK_Insert, "Insert"},
    {XK_Delete, "Delete"},
    {XK_Home, "Home"},
    {XK_End, "End"},
    {XK_Prior, "Prior"},
    {XK_Next, "Next"},
    {XK_Num_Lock, "Num_Lock"},
    {XK_Print, "Print"},
}};

// An index out of range gets row 0, so callers need no bounds check of their own.
const X11Key& keyOf(std::int32_t keyIndex) {
  if (keyIndex < 0 || keyIndex > core::kLastKeyIndex) {
    return kKeysByRow[0];
  }
  return kKeysByRow[static_cast<std::size_t>(keyIndex)];
}

}  // namespace

std::uint32_t keysymForKeyIndex(std::int32_t keyIndex) {
  return keyOf(keyIndex).keysym;
}

std::uint32_t keysymForVirtualKey(unsigned virtualKey) {
  return keysymForKeyIndex(core::keyIndexForVirtualKey(virtualKey));
}

QString keysymNameForVirtualKey(unsigned virtualKey) {
  const X11Key& key = keyOf(core::keyIndexForVirtualKey(virtualKey));
  return key.name != nullptr ? QString::fromLatin1(key.name) : QString();
}

// Modifiers are added in a fixed order whatever the bits: control and shift with index 6 give
// "CTRL+SHIFT+F5". Other modifier bits are dropped, and a row without a name gives an empty string
// even when modifiers are set.
QString portalTriggerForKeyIndex(unsigned modifiers, std::int32_t keyIndex) {
  const X11Key& key = keyOf(keyIndex);
  if (key.name == nullptr) {
    return {};
  }
  QString trigger;
  if ((modifiers & core::kModControl) != 0) {
    trigger += QStringLiteral("CTRL+");
  }
  if ((modifiers & core::kModAlt) != 0) {
    trigger += QStringLiteral("ALT+");
  }
  if ((modifiers & core::kModShift) != 0) {
    trigger += QStringLiteral("SHIFT+");
  }
  return trigger + QString::fromLatin1(key.name);
}

QString portalTrigger(unsigned modifiers, unsigned virtualKey) {
  return portalTriggerForKeyIndex(modifiers, core::keyIndexForVirtualKey(virtualKey));
}

}  // namespace hayamiru::qt
