#!/usr/bin/env bash
# Runs a command inside a headless GNOME session made for it and torn down afterwards: a
# private system bus and session bus, GNOME Shell as a headless Wayland compositor with one
# virtual monitor (XWayland comes with it), and GNOME's settings daemon for media keys, which
# runs the custom shortcuts:  with_gnome_session.sh [--portal] COMMAND [ARGUMENT...]
# Without --portal the desktop portal has no back end, as GNOME 47 and older offer no global
# shortcuts through it; with it, the portal is GNOME's own (xdg-desktop-portal-gnome, whose
# global shortcuts gnome-control-center's provider confirms with the user), started by the
# session bus when first asked for, as in a user's session.
# HAYAMIRU_PROGRAM_DIR, where given, is the folder of the program under test: it goes on the
# PATH, as an installed program's folder is.
# The command sees WAYLAND_DISPLAY, DISPLAY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS,
# XDG_CONFIG_HOME (a fresh one, with GNOME's settings in its dconf database) and
# HAYAMIRU_SESSION_DIR (the session's folder, logs included). The session's own extension
# (gnome_test_extension/) opens the shell's Eval interface to the test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

session_name=with_gnome_session wait_tries=600
source "$here/session_helpers.sh"

if [[ "${1:-}" != --inside ]]; then
  with_portal=
  if [[ "${1:-}" == --portal ]]; then
    with_portal=1
    shift
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-gnome.XXXXXX")
  system_bus_pid=
  cleanup() {
    local status=$?
    [[ -z $system_bus_pid ]] || kill "$system_bus_pid" 2>/dev/null || true
    fusermount3 -u "$work/runtime/doc" 2>/dev/null || fusermount -u "$work/runtime/doc" 2>/dev/null || true
    rm -rf "$work" 2>/dev/null || true
    exit "$status"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  mkdir -m 0700 "$work/runtime"
  mkdir -p "$work/config" "$work/data/gnome-shell/extensions" "$work/cache"
  # GNOME 45 and newer load an extension as a module, older ones as a script.
  extension="$work/data/gnome-shell/extensions/hayamiru-test@hayamiru.github.io"
  mkdir "$extension"
  cp "$here/gnome_test_extension/metadata.json" "$extension/"
  shell_major=$(gnome-shell --version | grep -o '[0-9]*' | head -n1)
  if ((shell_major >= 45)); then
    cp "$here/gnome_test_extension/extension.js" "$extension/"
  else
    cp "$here/gnome_test_extension/legacy/extension.js" "$extension/"
  fi
  # The program's desktop entry, where an installation puts it for the user, and the program
  # on the PATH as installed (GNOME passes over an entry whose command it cannot find).
  mkdir -p "$work/data/applications"
  cp "$here/../../app/qt/io.github.hayamiru.Hayamiru.desktop" "$work/data/applications/"
  [[ -z ${HAYAMIRU_PROGRAM_DIR:-} ]] || export PATH="$HAYAMIRU_PROGRAM_DIR:$PATH"

  # XWayland puts its socket there and insists that anyone may: a folder an Xvfb of root's
  # made first can lack the bits.
  if [[ ! -d /tmp/.X11-unix ]]; then
    mkdir -m 1777 /tmp/.X11-unix
  elif [[ ! -w /tmp/.X11-unix || $(stat -c %a /tmp/.X11-unix) != 1777 ]]; then
    chmod 1777 /tmp/.X11-unix 2>/dev/null || {
      echo "with_gnome_session: /tmp/.X11-unix must be mode 1777 for XWayland" >&2
      exit 1
    }
  fi

  sed "s|@SOCKET@|$work/system_bus_socket|" "$here/system_bus.conf.in" >"$work/system_bus.conf"
  system_bus_pid=$(dbus-daemon --config-file="$work/system_bus.conf" --fork --print-pid)
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket"
  export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
  export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
  export WAYLAND_DISPLAY=hayamiru-gnome GSETTINGS_BACKEND=dconf
  # The desktop portal as GNOME 43 has it, without global shortcuts: no back end of another
  # desktop that happens to be installed (KDE's would offer them) is used. With --portal, the
  # portal picks GNOME's back end by XDG_CURRENT_DESKTOP, as in a user's session.
  if [[ -z $with_portal ]]; then
    mkdir "$work/portals"
    export XDG_DESKTOP_PORTAL_DIR="$work/portals"
  fi
  export HAYAMIRU_SESSION_DIR="$work"
  # The desktop's own texts (GNOME's dialogs, which the tests read) in one language, whatever
  # the machine's is.
  export LC_ALL=C.UTF-8
  unset LANGUAGE
  # The test profile's fonts only, whatever else the machine has.
  export FONTCONFIG_FILE
  FONTCONFIG_FILE="$here/../../scripts/fonts.conf"
  unset DISPLAY
  dbus-run-session -- "$0" --inside "$@"
  exit $?
fi
shift

work=$HAYAMIRU_SESSION_DIR
trap stop_services EXIT
trap 'exit 130' INT TERM

shell_eval() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1"
}

# The session's settings before the shell reads them: its extension on, and nothing of the
# machine's own settings.
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['hayamiru-test@hayamiru.github.io']"
gsettings set org.gnome.shell welcome-dialog-last-shown-version '9999'
# A held key repeats ten times a second rather than GNOME's thirty: GNOME starts a shortcut's
# command at every repeat, and thirty sanitizer builds a second would take more processor
# than this machine has, so that the daemon started them late and the test would see the
# machine's queue instead of the program. The repeat delay stays GNOME's.
gsettings set org.gnome.desktop.peripherals.keyboard repeat-interval 100
# A custom shortcut of the user's own: the program must leave it alone, and the tests press it
# to learn when the settings daemon has run everything the keys before it asked for. Each
# press adds a line to HAYAMIRU_SENTINEL_FILE.
export HAYAMIRU_SENTINEL_FILE="$work/sentinel"
: >"$HAYAMIRU_SENTINEL_FILE"
sentinel=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/
sentinel_schema=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:$sentinel
gsettings set "$sentinel_schema" name 'Test sentinel'
gsettings set "$sentinel_schema" command "sh -c 'echo >>$HAYAMIRU_SENTINEL_FILE'"
gsettings set "$sentinel_schema" binding '<Shift>F9'
gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings "['$sentinel']"
export HAYAMIRU_SENTINEL_PATH=$sentinel

start_service gnome-shell --headless --wayland --virtual-monitor 1024x768 \
  --wayland-display "$WAYLAND_DISPLAY" >"$work/gnome-shell.log" 2>&1
wait_for "GNOME Shell" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
wait_for "GNOME Shell's interface" bus_has org.gnome.Shell
# The extension has opened Eval once the shell's start-up is complete.
wait_for "the session's extension" sh -c \
  "gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval 'Main.layoutManager._startingUp' | grep -q \"(true, 'false')\""
display=$(grep -o 'Using public X11 display :[0-9]*' "$work/gnome-shell.log" | grep -o ':[0-9]*$' | tail -n1)
[[ -n $display ]] || { echo "with_gnome_session: GNOME Shell started no XWayland" >&2; exit 1; }
authority=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n1)
export DISPLAY=$display XAUTHORITY=$authority

media_keys=$(find_program gsd-media-keys /usr/libexec/gsd-media-keys /usr/lib/gnome-settings-daemon/gsd-media-keys)
# The commands it runs are the sanitizer build's `hayamiru --toggle`; their leak check at every
# exit (a held key runs it thirty times a second) would make the machine, not the program, the
# subject of the held-key test. The program's own runs keep it.
ASAN_OPTIONS=detect_leaks=0 start_service "$media_keys" >"$work/gsd-media-keys.log" 2>&1
# The commands of custom shortcuts are its children.
export HAYAMIRU_MEDIA_KEYS_PID=$last_service_pid
wait_for "GNOME's media keys" bus_has org.gnome.SettingsDaemon.MediaKeys

"$@"
