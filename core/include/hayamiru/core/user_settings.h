#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "hayamiru/core/custom_ini_file.h"

namespace hayamiru::core {

inline constexpr std::string_view kSettingsSection = "System";
inline constexpr std::string_view kKeyFormTop = "Form1Top";
inline constexpr std::string_view kKeyFormLeft = "Form1Left";
inline constexpr std::string_view kKeyName = "NAME";
inline constexpr std::string_view kKeyModifierIndex = "Key2AddNumber";
inline constexpr std::string_view kKeyKeyIndex = "Key2Number";
inline constexpr std::string_view kDefaultTeamName = "名無しさんチーム";

// The settings file lives beside the executable and is named after it, extension included:
// "C:\Tools\Hayamiru.exe" keeps its settings in "C:\Tools\Hayamiru.exe_ユーザー設定.ini".
std::string userSettingsPath(std::string_view executablePath);

struct WindowPosition {
  std::int32_t top = 0;
  std::int32_t left = 0;

  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The default place of the main window: centred in a rectangle of the work area's size at the
// screen origin, each coordinate floored (477.5 gives 477, -0.5 gives -1).
WindowPosition centredDefaultPosition(int workAreaWidth, int workAreaHeight, int outerWidth,
                                      int outerHeight);

// The hot-key choice: row numbers of the modifier and key tables, -1 for a list without a
// selection. Values outside the tables are kept as they are.
struct HotKeyChoice {
  std::int32_t modifierIndex = 0;
  std::int32_t keyIndex = 0;

  friend bool operator==(const HotKeyChoice&, const HotKeyChoice&) = default;
};

// What the main window reads when it is created, in this order: Form1Top, Form1Left, NAME,
// Key2AddNumber, Key2Number.
struct MainWindowSettings {
  WindowPosition position;
  std::string teamName;
  HotKeyChoice hotKey;
};
MainWindowSettings readMainWindowSettings(const TCustomIniFile& ini,
                                          WindowPosition defaultPosition);
// The same, with the default place worked out only when the file does not hold both
// coordinates as numbers: finding it may have to ask the window manager.
MainWindowSettings readMainWindowSettings(const TCustomIniFile& ini,
                                          const std::function<WindowPosition()>& defaultPosition);

// What the main window writes when it closes, in this order: Form1Top, Form1Left, NAME.
void writeMainWindowSettings(TCustomIniFile& ini, WindowPosition position,
                             std::string_view teamName);

// The dialog's reads and writes: Key2AddNumber, then Key2Number, both defaulting to 0.
HotKeyChoice readHotKeyChoice(const TCustomIniFile& ini);
void writeHotKeyChoice(TCustomIniFile& ini, HotKeyChoice choice);

}  // namespace hayamiru::core
