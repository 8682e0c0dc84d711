# The host settings that the test command's programs read, fixed, so that a test gives the
# same result on every machine: sourced, not run.
#
#   source scripts/test-environment.sh
#   fixed_test_environment DIR   exports it; DIR (made, emptied) holds the user folders
#
# Fonts: only the faces the test profile installs (scripts/fonts.conf), whatever else the
# machine has. Look: no style, platform theme, scaling or font size of the user's desktop.
# Language: the C locale's UTF-8 (the Wine session sets its own Japanese one). The user's
# folders (settings, data, caches) are fresh and empty, so nothing of the user's is read and
# nothing of the tests is left in the user's home.

fixed_test_environment() {
  local scripts
  scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  rm -rf "$1"
  mkdir -p "$1/config" "$1/data" "$1/cache" "$1/state"
  local dir
  dir=$(cd "$1" && pwd)
  export FONTCONFIG_FILE="$scripts/fonts.conf"
  unset FONTCONFIG_PATH FONTCONFIG_SYSROOT
  unset QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
    QT_SCALE_FACTOR_ROUNDING_POLICY QT_FONT_DPI QT_DEVICE_PIXEL_RATIO QT_IM_MODULE \
    QT_QUICK_CONTROLS_STYLE GTK_THEME GTK_IM_MODULE GDK_SCALE GDK_DPI_SCALE XMODIFIERS \
    XCURSOR_THEME XCURSOR_SIZE KDE_FULL_SESSION DESKTOP_SESSION XDG_CURRENT_DESKTOP \
    XDG_SESSION_DESKTOP XDG_SESSION_TYPE WAYLAND_DISPLAY
  export LANG=C.UTF-8
  unset LC_ALL LANGUAGE LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES \
    LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION
  # A compiler cache keeps its place, which it would otherwise take from XDG_CACHE_HOME.
  if [[ -z ${CCACHE_DIR:-} ]] && command -v ccache >/dev/null 2>&1; then
    CCACHE_DIR=$(ccache --get-config cache_dir 2>/dev/null) && export CCACHE_DIR || unset CCACHE_DIR
  fi
  export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
    XDG_STATE_HOME="$dir/state"
  export XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share
}
