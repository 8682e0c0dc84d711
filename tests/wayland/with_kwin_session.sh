#!/usr/bin/env bash
# Runs a command inside a headless Plasma Wayland session made for it and torn down afterwards:
# a private session bus, KWin in virtual mode (with its global shortcuts service inside it), the
# real desktop portal with its KDE back end:  with_kwin_session.sh COMMAND [ARGUMENT...]
# The command sees WAYLAND_DISPLAY, DISPLAY (KWin's XWayland), XDG_RUNTIME_DIR,
# DBUS_SESSION_BUS_ADDRESS, XDG_CONFIG_HOME (a fresh one) and HAYAMIRU_SESSION_DIR (the
# session's folder, logs included, and opened-urls: what the desktop tried to open).
# The compositor lets the test use its fake-input and screenshot interfaces without asking.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
session_name=with_kwin_session
source "$here/session_helpers.sh"

if [[ "${1:-}" != --inside ]]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-kwin.XXXXXX")
  cleanup() {
    local status=$?
    # The document portal keeps a FUSE mount under the runtime folder until the bus ends.
    fusermount3 -u "$work/runtime/doc" 2>/dev/null || fusermount -u "$work/runtime/doc" 2>/dev/null || true
    rm -rf "$work" 2>/dev/null || true
    exit "$status"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  mkdir -m 0700 "$work/runtime"
  mkdir -p "$work/config" "$work/bin" "$work/data/applications"
  # The program as installed, when the caller tells where it is (HAYAMIRU_PROGRAM_DIR): on the
  # PATH and with its desktop file, without which the portal takes no id from it.
  if [[ -n ${HAYAMIRU_PROGRAM_DIR:-} ]]; then
    cp "$here/../../app/qt/io.github.hayamiru.Hayamiru.desktop" "$work/data/applications/"
    export PATH="$HAYAMIRU_PROGRAM_DIR:$PATH"
  fi
  # The packaged binary carries a file capability (CAP_SYS_RESOURCE) that a container may not
  # grant, and then it cannot be started at all; a copy carries none and needs none.
  cp "$(find_program kwin_wayland /usr/bin/kwin_wayland)" "$work/bin/kwin_wayland"
  export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=hayamiru-wayland
  export HAYAMIRU_SESSION_DIR="$work"
  export KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
  # The program draws with the test fonts only, whatever else the machine has.
  export FONTCONFIG_FILE
  FONTCONFIG_FILE="$here/../../scripts/fonts.conf"
  unset DISPLAY
  # Services the bus starts on demand inherit the environment set above.
  dbus-run-session -- "$0" --inside "$@"
  exit $?
fi
shift

work=$HAYAMIRU_SESSION_DIR
before_stopping_services() {
  [[ ! -s $work/announce.pid ]] || kill "$(cat "$work/announce.pid")" 2>/dev/null
}
trap stop_services EXIT
trap 'exit 130' INT TERM

# XWayland comes with KWin, as in a Plasma session; the session's first program tells which
# X display it is (KWin gives it DISPLAY) and then waits until KWin ends it.
cat >"$work/bin/announce-display" <<ANNOUNCE
#!/bin/sh
echo "\$\$" >"$work/announce.pid"
echo "\$DISPLAY" >"$work/display.new" && mv "$work/display.new" "$work/display"
exec sleep 86400
ANNOUNCE
chmod +x "$work/bin/announce-display"
start_service "$work/bin/kwin_wayland" --virtual --socket "$WAYLAND_DISPLAY" --no-lockscreen \
  --no-kactivities --width 1024 --height 768 --xwayland \
  --exit-with-session "$work/bin/announce-display" >"$work/kwin.log" 2>&1
wait_for "KWin" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
wait_for "KWin's XWayland" test -s "$work/display"
DISPLAY=$(cat "$work/display")
export DISPLAY
wait_for "KWin's global shortcuts" bus_has org.kde.kglobalaccel

# A page of System Settings (systemsettings://kcm_keys/...) that the desktop opens, as KDE's
# portal back end does when it asks the user to confirm a shortcut, goes through xdg-open; the
# session's own records each address it is given in $work/opened-urls instead of opening it.
cat >"$work/bin/xdg-open" <<OPEN
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened-urls"
OPEN
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The back end first: started by the bus on the portal's behalf it could come up twice.
# On Wayland as in a Plasma session, or through XWayland where Qt 5 has no Wayland plug-in
# (Plasma 5.27 without qtwayland5): either way it opens addresses through xdg-open, where
# Qt's offscreen platform would drop them unseen.
backend=$(find_program xdg-desktop-portal-kde /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde \
  /usr/libexec/xdg-desktop-portal-kde /usr/lib/xdg-desktop-portal-kde)
QT_QPA_PLATFORM="wayland;xcb" start_service "$backend" >"$work/portal-kde.log" 2>&1
wait_for "the KDE portal back end" bus_has org.freedesktop.impl.portal.desktop.kde
portal=$(find_program xdg-desktop-portal /usr/libexec/xdg-desktop-portal \
  /usr/lib/xdg-desktop-portal)
start_service "$portal" >"$work/portal.log" 2>&1
wait_for "the desktop portal" bus_has org.freedesktop.portal.Desktop

# The accessibility bus, over which a screen reader (and the test) reads the programs; the
# session bus starts it on the first call.
wait_for "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
  /org/a11y/bus org.a11y.Bus.GetAddress

"$@"
