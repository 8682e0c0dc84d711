#!/usr/bin/env bash
# What the program says when it cannot start, as the person starting it meets it:
#   check_start_errors.sh PROGRAM NO_C_UTF8_LOCALE_LIBRARY
# Run on a private X display (with_xvfb.sh). With no window system to reach it says so in
# Japanese on standard error and exits 1; an error while the application is made (here a C
# library without the C.UTF-8 locale) is shown in the run time's error box, and the program
# exits 1 once it is closed.
set -euo pipefail
program=$1
no_c_utf8=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; echo "stderr:" >&2; cat "$work/err" >&2; exit 1; }
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime

# No display:  no_display EXPECTED [NAME=VALUE...] [-- ARGUMENT...]  runs the program with only
# those variables of the window system and those arguments; EXPECTED is what it must say.
no_display() {
  local expected=$1
  shift
  local settings=()
  while [[ $# -gt 0 && $1 != -- ]]; do
    settings+=("$1")
    shift
  done
  [[ $# -eq 0 ]] || shift
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" "$program" "$@" \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  [[ $status -eq 1 ]] || fail "$* exited $status, not 1"
  grep -qx 'hayamiru: ディスプレイが見つかりません。' "$work/err" || fail "$*: no word of the display"
  grep -qF -- "$expected" "$work/err" || fail "$*: not said: $expected"
  [[ ! -s "$work/out" ]] || fail "$*: wrote to standard output"
}
unused_display=":$((5000 + RANDOM % 1000))"
no_display "X11: DISPLAY が設定されていません"
no_display "X11: ディスプレイ「$unused_display」に接続できません" DISPLAY="$unused_display"
no_display "X11: ディスプレイ「$unused_display」に接続できません" DISPLAY="$DISPLAY" -- \
  -display "$unused_display"
no_display "Wayland: 「$work/runtime/wayland-9」に接続できません" \
  QT_QPA_PLATFORM="wayland;xcb" WAYLAND_DISPLAY=wayland-9
grep -qF "X11: DISPLAY が設定されていません" "$work/err" || fail "the fall-back to X11 not named"

# The C.UTF-8 locale missing: the error box over nothing else, then exit 1.
env LD_PRELOAD="$no_c_utf8" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  "$program" >"$work/out" 2>"$work/err" </dev/null &
pid=$!
box=
for ((i = 0; i < 600; i++)); do
  box=$(xdotool search --onlyvisible --name '^アプリケーションエラー$' 2>/dev/null | head -1) || true
  [[ -n $box ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [[ -z $box ]]; then
  status=0
  wait "$pid" || status=$?
  fail "no error box; the program exited $status"
fi
xdotool windowactivate --sync "$box" key --clearmodifiers Return
status=0
wait "$pid" || status=$?
[[ $status -eq 1 ]] || fail "the program exited $status after the error box, not 1"
echo "start-up errors reported as they should be"
