/*
 * Moves the main window's position, team name and hot key choice between an ini file and plain
 * structs, and works out where the window goes when no position is stored. Reading fills gaps from
 * defaults: the caller supplies the position, either ready-made or as a function to be called on
 * demand. Position and name are written separately from the hot key choice, so saving one leaves
 * the other's keys alone.
 */
#include "hayamiru/core/user_settings.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "hayamiru/core/integer_text.h"

namespace hayamiru::core {

namespace {

// floor(a / 2 - b / 2) with real halves equals floor((a - b) / 2), which integers give exactly.
std::int32_t floorHalfDifference(int a, int b) {
  // Widened before subtracting, so that extreme int values cannot overflow; the halved result
  // always fits 32 bits again.
  const std::int64_t difference = static_cast<std::int64_t>(a) - b;
  // Integer division truncates toward zero, so negatives are rounded by hand: -5 gives -((5 + 1) /
  // 2) = -3, where -5 / 2 would give -2.
  const std::int64_t half = difference >= 0 ? difference / 2 : -((-difference + 1) / 2);
  return static_cast<std::int32_t>(half);
}

}  // namespace

std::string userSettingsPath(std::string_view executablePath) {
  return std::string(executablePath) + "_ユーザー設定.ini";
}

WindowPosition centredDefaultPosition(int workAreaWidth, int workAreaHeight, int outerWidth,
                                      int outerHeight) {
  // The vertical value comes first. A window larger than the work area gets a negative position:
  // 600 - 701 = -101 gives -51.
  return {floorHalfDifference(workAreaHeight, outerHeight),
          floorHalfDifference(workAreaWidth, outerWidth)};
}

MainWindowSettings readMainWindowSettings(const TCustomIniFile& ini,
                                          WindowPosition defaultPosition) {
  MainWindowSettings settings;
  settings.position.top = ini.ReadInteger(kSettingsSection, kKeyFormTop, defaultPosition.top);
  settings.position.left = ini.ReadInteger(kSettingsSection, kKeyFormLeft, defaultPosition.left);
  settings.teamName = ini.ReadString(kSettingsSection, kKeyName, kDefaultTeamName);
  settings.hotKey = readHotKeyChoice(ini);
  return settings;
}

MainWindowSettings readMainWindowSettings(const TCustomIniFile& ini,
                                          const std::function<WindowPosition()>& defaultPosition) {
  const auto holdsNumber = [&](std::string_view key) {
    return parseIniInteger(ini.ReadString(kSettingsSection, key, "")).has_value();
  };
  // One unusable coordinate is enough to ask for the default position; the function is not called
  // when both parse as numbers.
  const bool placed = holdsNumber(kKeyFormTop) && holdsNumber(kKeyFormLeft);
  return readMainWindowSettings(ini, placed ? WindowPosition{} : defaultPosition());
}

void writeMainWindowSettings(TCustomIniFile& ini, WindowPosition position,
                             std::string_view teamName) {
  ini.WriteInteger(kSettingsSection, kKeyFormTop, position.top);
  ini.WriteInteger(kSettingsSection, kKeyFormLeft, position.left);
  ini.WriteString(kSettingsSection, kKeyName, teamName);
}

HotKeyChoice readHotKeyChoice(const TCustomIniFile& ini) {
  HotKeyChoice choice;
  choice.modifierIndex = ini.ReadInteger(kSettingsSection, kKeyModifierIndex, 0);
  choice.keyIndex = ini.ReadInteger(kSettingsSection, kKeyKeyIndex, 0);
  return choice;
}

void writeHotKeyChoice(TCustomIniFile& ini, HotKeyChoice choice) {
  ini.WriteInteger(kSettingsSection, kKeyModifierIndex, choice.modifierIndex);
  ini.WriteInteger(kSettingsSection, kKeyKeyIndex, choice.keyIndex);
}

}  // namespace hayamiru::core
