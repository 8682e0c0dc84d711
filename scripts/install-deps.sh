#!/usr/bin/env bash
# Installs every Debian package that building and testing Hayamiru needs, and only those that
# are missing, so a second run does nothing. Safe to call before every build.
set -euo pipefail

packages=(
  # native build and unit tests
  g++ cmake ninja-build googletest libgtest-dev libgmock-dev clang-format
  # fuzzing (libFuzzer and its sanitizer run time come with clang)
  clang libclang-rt-14-dev
  # the Windows program and its end-to-end tests under Wine
  g++-mingw-w64-x86-64 wine wine64 fonts-wine fonts-ipaexfont-gothic
  xvfb xauth openbox xdotool x11-utils imagemagick
  # the native Linux front end; Qt's Wayland platform for Wayland sessions
  qt6-base-dev libx11-dev dbus appstream desktop-file-utils qt6-wayland
  # a real Wayland desktop for its end-to-end test: KWin, the desktop portal and its KDE back
  # end, and what a small client of KWin's fake-input protocol is built from
  kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde plasma-wayland-protocols libwayland-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
