#!/usr/bin/env bash
# Runs one command inside a Wine test session and tears the session down afterwards:
#   - a Wine prefix with the Japanese locale and fonts, made once and reused (wine-prefix.sh,
#     the same set-up as the run command's);
#   - a private virtual X display (virtual-display.sh, 1024x768x24) with openbox on it and an
#     X resource database, as a desktop session has;
#   - a persistent wineserver.
# The command sees DISPLAY, WINEPREFIX, WINEDEBUG, LANG, LOCPATH and HAYAMIRU_SCREENSHOT_DIR.
# Screenshots (BMP) that the command leaves in HAYAMIRU_SCREENSHOT_DIR are converted to PNG.
# The script exits with the command's exit status.
#
# Usage: scripts/wine-session.sh COMMAND [ARGS...]
# Environment (all optional):
#   HAYAMIRU_WINE_DIR        folder for the locale and the prefix, which is always its own
#                            HAYAMIRU_WINE_DIR/wine-prefix (default build/windows); a
#                            WINEPREFIX of the caller's is neither used nor touched
#   HAYAMIRU_SCREENSHOT_DIR  where the tests put screenshots (default build/windows/screenshots)
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 64
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/virtual-display.sh"
source "$root/scripts/wine-prefix.sh"

wine_environment "${HAYAMIRU_WINE_DIR:-$root/build/windows}"
export WINEDEBUG=-all
export HAYAMIRU_SCREENSHOT_DIR=${HAYAMIRU_SCREENSHOT_DIR:-$root/build/windows/screenshots}

log() { echo "wine-session: $*" >&2; }

# One session per prefix at a time: a second one would share (and kill) its wineserver. The
# lock's descriptor (9) is closed for every child so that no leftover process keeps it.
wine_lock_prefix

teardown() {
  local status=$?
  set +e
  if wine_prefix_is_ours; then
    # Ends every Wine process of the prefix, then the server (which saves the registry).
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
  fi
  stop_virtual_display
  if [[ -d "$HAYAMIRU_SCREENSHOT_DIR" ]] && command -v convert >/dev/null; then
    local bmp
    for bmp in "$HAYAMIRU_SCREENSHOT_DIR"/*.bmp; do
      [[ -e "$bmp" ]] || continue
      convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
    done
  fi
  exit "$status"
}
command_pid=""
on_signal() {
  if [[ -n "$command_pid" ]]; then
    kill "$command_pid" 2>/dev/null
  fi
  exit "$1"
}
trap teardown EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

start_virtual_display

# A desktop session loads the user's X resources onto the display; a bare Xvfb has none, and
# then Xlib looks for ~/.Xdefaults files afresh on every font Wine selects into a window's
# device context (several times each time the stopwatch display is redrawn). One resource
# that nothing reads gives the display a database, as on a desktop.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'HayamiruSession.display:\tvirtual\n'

start_window_manager

prepare_wine_prefix

# --- Wine server -------------------------------------------------------------------------
# Persistent, and started with no pipe attached (a server holding the caller's pipe delays it).
set +e
wineserver -p >/dev/null 2>&1 </dev/null 9>&-
rc=$?
set -e
if ((rc != 0 && rc != 2)); then
  log "wineserver failed to start ($rc)"
  exit 1
fi

# Wine's own services (explorer, services, plugplay...) start with the first Wine program and
# live as long as the server. Started here, with no pipe attached, they cannot hold the
# command's output pipes open (a piped test listing would otherwise never see its end).
wine cmd /c exit >/dev/null 2>&1 </dev/null 9>&- || true

mkdir -p "$HAYAMIRU_SCREENSHOT_DIR"
log "DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"

# In the background so that a signal to this script ends the session at once.
"$@" <&0 9>&- &
command_pid=$!
set +e
wait "$command_pid"
status=$?
set -e
command_pid=""
exit "$status"
