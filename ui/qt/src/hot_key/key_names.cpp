/*
 * Translates the program's key numbers and modifier bits into the spellings that X11, the desktop
 * portal and Qt use. One table holds a keysym, its name and a Qt key for each row. Callers come in
 * with a row index or a virtual-key code; a code is first turned into an index by the core table,
 * and every lookup then goes through keyOf(), which falls back to row 0. The functions keep no
 * state, so equal arguments give equal results.
 */
#include "key_names.h"

#include <X11/keysym.h>

#include <array>
#include <cstddef>

#include "hayamiru/core/hot_key_tables.h"

namespace hayamiru::qt {

namespace {

// A null `name` marks the row without a key; the functions that build text or Qt codes test it,
// not the keysym.
struct X11Key {
  std::uint32_t keysym;
  const char* name;  // the keysym's own name, which is what the trigger strings use
  Qt::Key qtKey;     // what KDE's registry of global shortcuts stores
};

// Row for row the program's key table.
constexpr std::array<X11Key, core::kKeyRows> kKeysByRow{{
    {0, nullptr, Qt::Key_unknown},  // no hot key
    {XK_Escape, "Escape", Qt::Key_Escape},
    {XK_F1, "F1", Qt::Key_F1},
    {XK_F2, "F2", Qt::Key_F2},
    {XK_F3, "F3", Qt::Key_F3},
    {XK_F4, "F4", Qt::Key_F4},
    {XK_F5, "F5", Qt::Key_F5},
    {XK_F6, "F6", Qt::Key_F6},
    {XK_F7, "F7", Qt::Key_F7},
    {XK_F8, "F8", Qt::Key_F8},
    {XK_F9, "F9", Qt::Key_F9},
    {XK_F10, "F10", Qt::Key_F10},
    {XK_F11, "F11", Qt::Key_F11},
    {XK_F12, "F12", Qt::Key_F12},
    {XK_Scroll_Lock, "Scroll_Lock", Qt::Key_ScrollLock},
    {XK_Pause, "Pause", Qt::Key_Pause},
    {XK_Tab, "Tab", Qt::Key_Tab},
    {XK_Zenkaku_Hankaku, "Zenkaku_Hankaku", Qt::Key_Zenkaku_Hankaku},
    {XK_Muhenkan, "Muhenkan", Qt::Key_Muhenkan},
    {XK_Henkan_Mode, "Henkan_Mode", Qt::Key_Henkan},
    {XK_Hiragana_Katakana, "Hiragana_Katakana", Qt::Key_Hiragana_Katakana},
    {XK_Insert, "Insert", Qt::Key_Insert},
    {XK_Delete, "Delete", Qt::Key_Delete},
    {XK_Home, "Home", Qt::Key_Home},
    {XK_End, "End", Qt::Key_End},
    {XK_Prior, "Prior", Qt::Key_PageUp},
    {XK_Next, "Next", Qt::Key_PageDown},
    {XK_Num_Lock, "Num_Lock", Qt::Key_NumLock},
    {XK_Print, "Print", Qt::Key_Print},
}};

const X11Key& keyOf(std::int32_t keyIndex) {
  // A negative index would become a huge one in the cast below, so both ends are checked first.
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

QString portalTriggerForKeyIndex(unsigned modifiers, std::int32_t keyIndex) {
  const X11Key& key = keyOf(keyIndex);
  if (key.name == nullptr) {
    return {};
  }
  // The order Control, Alt, Shift is fixed: Control and Alt with F5 give "CTRL+ALT+F5". Shortcut
  // ids and session tokens are made from this text, so another order would change them too.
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

QKeyCombination qtKeys(unsigned modifiers, unsigned virtualKey) {
  const X11Key& key = keyOf(core::keyIndexForVirtualKey(virtualKey));
  // The modifiers are dropped along with the unknown key, so callers can compare with plain
  // Qt::Key_unknown.
  if (key.name == nullptr) {
    return QKeyCombination(Qt::Key_unknown);
  }
  Qt::KeyboardModifiers qtModifiers;
  qtModifiers.setFlag(Qt::ControlModifier, (modifiers & core::kModControl) != 0);
  qtModifiers.setFlag(Qt::AltModifier, (modifiers & core::kModAlt) != 0);
  qtModifiers.setFlag(Qt::ShiftModifier, (modifiers & core::kModShift) != 0);
  return QKeyCombination(qtModifiers, key.qtKey);
}

QString portalTrigger(unsigned modifiers, unsigned virtualKey) {
  return portalTriggerForKeyIndex(modifiers, core::keyIndexForVirtualKey(virtualKey));
}

}  // namespace hayamiru::qt
