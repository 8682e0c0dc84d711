# The one way Hayamiru's scripts and tests start a private X display: sourced, not run.
#
#   source scripts/virtual-display.sh
#   start_virtual_display [SCREEN]   Xvfb (default screen 1024x768x24); exports DISPLAY
#   start_window_manager             openbox on that display, as a desktop has
#   stop_virtual_display             stops both again; safe to call more than once
#
# Xvfb picks a free display number itself and reports it (-displayfd) only once it accepts
# clients, so parallel runs never meet and nobody polls for a socket. Every process started
# here has descriptor 9 closed, since callers use it for locks that must not outlive them.

virtual_display_pid=
virtual_display_wm_pid=
virtual_display_work=

virtual_display_log() { echo "virtual display: $*" >&2; }

start_virtual_display() {
  local screen=${1:-1024x768x24}
  virtual_display_work=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-xvfb.XXXXXX")
  local number_file="$virtual_display_work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$number_file" >"$virtual_display_work/xvfb.log" 2>&1 </dev/null 9>&- &
  virtual_display_pid=$!
  local i
  # The number comes as one line; a slow machine may take seconds to get there.
  for ((i = 0; i < 600; i++)); do
    [[ $(wc -l <"$number_file") -ge 1 ]] && break
    if ! kill -0 "$virtual_display_pid" 2>/dev/null; then
      virtual_display_log "Xvfb ended at start:"
      cat "$virtual_display_work/xvfb.log" >&2
      virtual_display_pid=
      return 1
    fi
    sleep 0.05
  done
  if [[ $(wc -l <"$number_file") -lt 1 ]]; then
    virtual_display_log "Xvfb did not report a display within 30 s"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$number_file")"
}

start_window_manager() {
  openbox --sm-disable >"$virtual_display_work/openbox.log" 2>&1 </dev/null 9>&- &
  virtual_display_wm_pid=$!
  # Windows mapped before the manager runs would stay unmanaged: wait until it says so.
  local i
  for ((i = 0; i < 600; i++)); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      return 0
    fi
    kill -0 "$virtual_display_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  virtual_display_log "the window manager did not start:"
  cat "$virtual_display_work/openbox.log" >&2
  return 1
}

stop_virtual_display() {
  local pid
  for pid in $virtual_display_wm_pid $virtual_display_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  virtual_display_wm_pid=
  virtual_display_pid=
  if [[ -n $virtual_display_work ]]; then
    rm -rf "$virtual_display_work"
    virtual_display_work=
  fi
  return 0
}
