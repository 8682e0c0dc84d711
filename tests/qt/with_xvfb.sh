#!/usr/bin/env bash
# Runs a command on a private X server with a window manager, both started here and stopped
# again whatever happens:  with_xvfb.sh COMMAND [ARGUMENT...]
# The X server picks a free display number itself (-displayfd), so parallel runs never meet.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-xvfb.XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
  local status=$?
  set +e
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A window manager, so that stacking, frames and _NET_WM_STATE behave as on a desktop.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "the window manager did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

"$@"
