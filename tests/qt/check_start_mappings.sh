#!/usr/bin/env bash
# What a start on X11 loads beyond what a Qt window needs: nothing of GIO, which only GNOME's
# custom shortcuts use (GNOME on Wayland without the portal's global shortcuts), and no image
# plug-in (the window icon is PNG, read by Qt itself).
#   check_start_mappings.sh PROGRAM APP_ID
# Run on a private X display (with_xvfb.sh) with a session bus of its own (dbus-run-session).
set -euo pipefail
program=$1
app_id=$2
source "$(dirname "${BASH_SOURCE[0]}")/started_program.sh"
fail() { echo "FAILED: $*" >&2; exit 1; }

# Not linked: the dynamic linker loads nothing of it at the start.
if ldd "$program" | grep 'libgio-2\.0'; then
  fail "the program is linked with GIO"
fi

# Not loaded on the way to the shown window either, on X11 in a desktop that calls itself GNOME.
mkdir -p "$work/config"
env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORM=xcb \
  XDG_CONFIG_HOME="$work/config" "$program" </dev/null &
pid=$!
# The program takes its name on the bus once its window is shown and its hot key is chosen.
gdbus wait --session --timeout 60 "$app_id" || fail "the program never took $app_id on the bus"
[[ -r /proc/$pid/maps ]] || fail "the program ended early"
if grep 'libgio-2\.0' "/proc/$pid/maps"; then
  fail "the running program has loaded GIO"
fi
if grep '/imageformats/' "/proc/$pid/maps"; then
  fail "the running program has loaded an image plug-in"
fi
echo "no GIO linked or loaded, no image plug-in loaded"
