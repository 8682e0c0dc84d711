#!/usr/bin/env bash
# The Linux half of the benchmark (scripts/bench.sh runs it): the program as released, on a
# virtual X display with a window manager and a session bus of its own, start-up and memory
# against two floors (an empty Qt window of the same outline, and that window drawing a line
# of Japanese text in the program's face; the ratios are to the second), the executable's
# size, the error of a stop, and processor time running and idle. Prints its table and writes OUT/linux.json.
#   bash scripts/bench-linux.sh OUT LAUNCHES
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "$1")
launches=$2

cd "$root"
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j"$(nproc)" --target hayamiru floor_window floor_text_window \
  bench_driver >/dev/null

run="$out/linux-run"
rm -rf "$run"
mkdir -p "$run/config" "$run/runtime"
chmod 700 "$run/runtime"
build="$root/build/linux-release"
size=$(stat -c %s "$build/app/qt/hayamiru")

source "$root/scripts/virtual-display.sh"
trap stop_virtual_display EXIT
start_virtual_display
start_window_manager
# The settings file goes to a folder of this run, never to the user's own.
XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" dbus-run-session -- "$build/bench/linux/bench_driver" \
  "$build/app/qt/hayamiru" "$build/bench/linux/floor_window" \
  "$build/bench/linux/floor_text_window" "$run/driver.json" "$launches"

printf '%-34s %10s\n' "executable size (bytes)" "$size"
# One JSON object with everything: the driver's figures plus the executable's size.
sed '$d' "$run/driver.json" | sed '$s/$/,/' > "$out/linux.json"
printf '  "executable_size_bytes": %s\n}\n' "$size" >> "$out/linux.json"
