# Sourced by the checks that start the program in the background: a work folder of their own,
# and at the end, however the check ends, the program stopped and the folder removed. The
# check sets `pid` once it has started the program.
work=$(mktemp -d)
pid=
stop_program_and_clean_up() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_program_and_clean_up EXIT
