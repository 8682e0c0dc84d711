#!/usr/bin/env bash
# The Windows half of the benchmark (scripts/bench.sh runs it): the Windows program under Wine
# in a virtual display, start-up and memory against two empty-window floor programs, the
# exe's size, the error of a stop, and processor time running and idle. Prints its table and
# writes OUT/windows.json.
#   bash scripts/bench-windows.sh OUT LAUNCHES
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$1
launches=$2

cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target Hayamiru floor_window \
  floor_common_controls bench_driver >/dev/null

run="$out/windows-run"
rm -rf "$run"
mkdir -p "$run"
# Fresh copies, so that each program keeps its settings file away from the build tree.
cp "$root/build/windows/app/win32/Hayamiru.exe" \
  "$root/build/windows/bench/windows/floor_window.exe" \
  "$root/build/windows/bench/windows/floor_common_controls.exe" "$run/"

size=$(stat -c %s "$run/Hayamiru.exe")
bash "$root/scripts/wine-session.sh" bash -c '
  wine "$1" "$(winepath -w "$2")" "$(winepath -w "$3")" "$(winepath -w "$4")" \
    "$(winepath -w "$5")" "$6"' _ \
  "$root/build/windows/bench/windows/bench_driver.exe" "$run/Hayamiru.exe" \
  "$run/floor_window.exe" "$run/floor_common_controls.exe" "$run/driver.json" \
  "$launches"

printf '%-34s %12s\n' "exe size (bytes)" "$size"
# One JSON object with everything: the driver's figures plus the exe's size.
sed '$d' "$run/driver.json" | sed '$s/$/,/' > "$out/windows.json"
printf '  "exe_size_bytes": %s\n}\n' "$size" >> "$out/windows.json"
