# What the desktop session scripts (with_kwin_session.sh, with_gnome_session.sh) share:
# sourced, not run. `session_name` names the script in its messages; `work` is the session's
# folder, whose logs a service that does not come up is shown with.
#
#   find_program NAME CANDIDATE...   the first executable candidate; ends the script if none
#   start_service COMMAND...         runs it in the background, stopped when the script ends
#   wait_for WHAT COMMAND...         until COMMAND succeeds (wait_tries times 50 ms at most)
#   bus_has NAME                     whether NAME has an owner on the session bus

wait_tries=${wait_tries:-200}
session_pids=()

find_program() {
  local name=$1
  shift
  for candidate in "$@"; do
    [[ -x "$candidate" ]] && { echo "$candidate"; return; }
  done
  echo "$session_name: $name is not installed" >&2
  exit 1
}

# The services go in the reverse order of their start. `before_stopping_services`, where the
# sourcing script defines it, runs first.
stop_services() {
  local status=$?
  set +e
  declare -F before_stopping_services >/dev/null && before_stopping_services
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    kill "${session_pids[$i]}" 2>/dev/null
    wait "${session_pids[$i]}" 2>/dev/null
  done
  exit "$status"
}

start_service() {
  "$@" &
  session_pids+=($!)
  last_service_pid=$!
}

wait_for() {
  local what=$1
  shift
  for _ in $(seq "$wait_tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "$session_name: $what did not come up" >&2
  tail -n 20 "$work"/*.log >&2 || true
  return 1
}

bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}
