#!/usr/bin/env bash
# Runs a command on a private X server with a window manager, both started here and stopped
# again whatever happens:  with_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"

cleanup() {
  local status=$?
  set +e
  stop_virtual_display
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_virtual_display
start_window_manager
"$@"
