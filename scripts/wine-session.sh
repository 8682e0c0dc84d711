#!/usr/bin/env bash
# Runs one command inside a Wine test session and tears the session down afterwards:
#   - a ja_JP.UTF-8 locale generated under the build tree (Wine shows Japanese only under it);
#   - a Wine prefix with Wine's own fonts and Japanese font replacements, made once and reused;
#   - a virtual X display (Xvfb, 1024x768x24) on a free display number, with openbox on it
#     and an X resource database, as a desktop session has;
#   - a persistent wineserver.
# The command sees DISPLAY, WINEPREFIX, WINEDEBUG, LANG, LOCPATH and HAYAMIRU_SCREENSHOT_DIR.
# Screenshots (BMP) that the command leaves in HAYAMIRU_SCREENSHOT_DIR are converted to PNG.
# The script exits with the command's exit status.
#
# Usage: scripts/wine-session.sh COMMAND [ARGS...]
# Environment (all optional):
#   HAYAMIRU_WINE_DIR        folder for the locale and the prefix (default build/windows)
#   WINEPREFIX               prefix to use (default $HAYAMIRU_WINE_DIR/wine-prefix)
#   HAYAMIRU_SCREENSHOT_DIR  where the tests put screenshots (default build/windows/screenshots)
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 64
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
session_dir=${HAYAMIRU_WINE_DIR:-$root/build/windows}
mkdir -p "$session_dir"
session_dir=$(cd "$session_dir" && pwd)

export WINEPREFIX=${WINEPREFIX:-$session_dir/wine-prefix}
case "$WINEPREFIX" in
  /*) ;;
  *) WINEPREFIX="$PWD/$WINEPREFIX" ;;
esac
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask on screen.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export HAYAMIRU_SCREENSHOT_DIR=${HAYAMIRU_SCREENSHOT_DIR:-$root/build/windows/screenshots}

log() { echo "wine-session: $*" >&2; }

# One session per prefix at a time: a second one would share (and kill) its wineserver. The
# lock's descriptor (9) is closed for every child so that no leftover process keeps it.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
if ! flock -n 9; then
  log "waiting for another session on $WINEPREFIX"
  flock 9
fi

xvfb_pid=""
openbox_pid=""

teardown() {
  local status=$?
  set +e
  if [[ -d "$WINEPREFIX" ]]; then
    # Ends every Wine process of the prefix, then the server (which saves the registry).
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
  fi
  if [[ -n "$openbox_pid" ]]; then
    kill "$openbox_pid" 2>/dev/null
    wait "$openbox_pid" 2>/dev/null
  fi
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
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

# --- Virtual display ---------------------------------------------------------------------
# Started first so that it comes up while the locale and the prefix are prepared.
start_xvfb() {
  local n
  for ((n = 90; n < 190; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 </dev/null 9>&- &
    xvfb_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
      if [[ -S /tmp/.X11-unix/X$n ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break # lost the race for this number
      sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  log "no free X display found"
  return 1
}
start_xvfb

# A desktop session loads the user's X resources onto the display; a bare Xvfb has none, and
# then Xlib looks for ~/.Xdefaults files afresh on every font Wine selects into a window's
# device context (several times each time the stopwatch display is redrawn). One resource
# that nothing reads gives the display a database, as on a desktop.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'HayamiruSession.display:\tvirtual\n'

openbox --sm-disable >/dev/null 2>&1 </dev/null 9>&- &
openbox_pid=$!

# --- Japanese locale ---------------------------------------------------------------------
export LOCPATH="$session_dir/locale"
export LANG=ja_JP.UTF-8
unset LC_ALL LANGUAGE
if [[ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]]; then
  mkdir -p "$LOCPATH"
  # localedef exits 1 for mere warnings about the locale source; the file check decides.
  localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 || true
  if [[ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]]; then
    log "could not generate the ja_JP.UTF-8 locale"
    exit 1
  fi
fi

# --- Wine prefix -------------------------------------------------------------------------
# Wine remembers the fonts it saw when the prefix was made, so the fonts go in first; a prefix
# is reused only when this script finished setting it up.
ready_mark="$WINEPREFIX/.hayamiru-session-ready"
if [[ ! -f "$ready_mark" || ! -f "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" ]]; then
  log "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineboot -i >/dev/null 2>&1 </dev/null 9>&-
  # Japanese faces the programs ask for, and which Wine does not have, drawn with IPAexGothic.
  reg_file="$WINEPREFIX/hayamiru-session.reg"
  {
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "Meiryo UI" "MS UI Gothic" "MS Gothic" "MS PGothic"; do
      printf '"%s"="IPAexGothic"\r\n' "$face"
    done
    # A crashing test program must not wait for someone to close a crash dialog.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n'
    printf '"ShowCrashDialog"=dword:00000000\r\n'
  } >"$reg_file"
  wine regedit /S "Z:${reg_file//\//\\}" >/dev/null 2>&1 </dev/null 9>&-
  # Ends Wine's services and the server, which saves the registry, without its idle wait.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  touch "$ready_mark"
fi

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

# The window manager must be up before the first window maps.
for ((i = 0; i < 100; i++)); do
  if xprop -root -display "$DISPLAY" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  sleep 0.05
done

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
