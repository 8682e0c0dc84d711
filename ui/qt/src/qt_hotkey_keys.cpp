#include "qt_hotkey_keys.h"

#include <X11/keysym.h>

#include <array>

#include "hayamiru/core/hotkey_tables.h"

namespace hayamiru::qt {

namespace {

struct KeyRow {
  unsigned virtualKey;
  std::uint32_t keysym;
  const char* name;  // the keysym's own name, which is what the trigger strings use
};

// Only the keys the dialog offers; the Japanese keys are those of a JIS keyboard.
constexpr std::array kKeys{
    KeyRow{0x1B, XK_Escape, "Escape"},
    KeyRow{0x70, XK_F1, "F1"},
    KeyRow{0x71, XK_F2, "F2"},
    KeyRow{0x72, XK_F3, "F3"},
    KeyRow{0x73, XK_F4, "F4"},
    KeyRow{0x74, XK_F5, "F5"},
    KeyRow{0x75, XK_F6, "F6"},
    KeyRow{0x76, XK_F7, "F7"},
    KeyRow{0x77, XK_F8, "F8"},
    KeyRow{0x78, XK_F9, "F9"},
    KeyRow{0x79, XK_F10, "F10"},
    KeyRow{0x7A, XK_F11, "F11"},
    KeyRow{0x7B, XK_F12, "F12"},
    KeyRow{0x91, XK_Scroll_Lock, "Scroll_Lock"},
    KeyRow{0x13, XK_Pause, "Pause"},
    KeyRow{0x09, XK_Tab, "Tab"},
    KeyRow{0xF4, XK_Zenkaku_Hankaku, "Zenkaku_Hankaku"},
    KeyRow{0x1D, XK_Muhenkan, "Muhenkan"},
    KeyRow{0x1C, XK_Henkan_Mode, "Henkan_Mode"},
    KeyRow{0xF2, XK_Hiragana_Katakana, "Hiragana_Katakana"},
    KeyRow{0x2D, XK_Insert, "Insert"},
    KeyRow{0x2E, XK_Delete, "Delete"},
    KeyRow{0x24, XK_Home, "Home"},
    KeyRow{0x23, XK_End, "End"},
    KeyRow{0x21, XK_Prior, "Prior"},
    KeyRow{0x22, XK_Next, "Next"},
    KeyRow{0x90, XK_Num_Lock, "Num_Lock"},
    KeyRow{0x2C, XK_Print, "Print"},
};

const KeyRow* rowOf(unsigned virtualKey) {
  for (const KeyRow& row : kKeys) {
    if (row.virtualKey == virtualKey) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

std::uint32_t keysymForVirtualKey(unsigned virtualKey) {
  const KeyRow* row = rowOf(virtualKey);
  return row != nullptr ? row->keysym : 0;
}

QString portalTrigger(unsigned modifiers, unsigned virtualKey) {
  const KeyRow* row = rowOf(virtualKey);
  if (row == nullptr) {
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
  return trigger + QString::fromLatin1(row->name);
}

}  // namespace hayamiru::qt
