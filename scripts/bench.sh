#!/usr/bin/env bash
# Benchmark of the Windows program under Wine in a virtual display: start-up and memory
# against an empty-window floor program, the exe's size, the error of a stop, and processor
# time running and idle. Prints a table and writes build/bench/result.json.
#   bash scripts/bench.sh [launches]      (default 30 launches of each program)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
launches=${1:-30}

cd "$root"
bash scripts/install-deps.sh test
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target Hayamiru floor_window \
  floor_common_controls bench_driver

out="$root/build/bench"
rm -rf "$out/run"
mkdir -p "$out/run"
# Fresh copies, so that each program keeps its settings file away from the build tree.
cp "$root/build/windows/app/win32/Hayamiru.exe" "$root/build/windows/bench/floor_window.exe" \
  "$root/build/windows/bench/floor_common_controls.exe" "$out/run/"

size=$(stat -c %s "$out/run/Hayamiru.exe")
bash "$root/scripts/wine-session.sh" bash -c '
  wine "$1" "$(winepath -w "$2")" "$(winepath -w "$3")" "$(winepath -w "$4")" \
    "$(winepath -w "$5")" "$6"' _ \
  "$root/build/windows/bench/bench_driver.exe" "$out/run/Hayamiru.exe" \
  "$out/run/floor_window.exe" "$out/run/floor_common_controls.exe" "$out/driver.json" \
  "$launches"

printf '%-34s %12s\n' "exe size (bytes)" "$size"
# One JSON with everything: the driver's figures plus the exe's size.
sed '$d' "$out/driver.json" | sed '$s/$/,/' > "$out/result.json"
printf '  "exe_size_bytes": %s\n}\n' "$size" >> "$out/result.json"
echo "figures written to $out/result.json"
