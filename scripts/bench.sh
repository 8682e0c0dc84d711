#!/usr/bin/env bash
# The benchmark: start-up, memory, stop accuracy and processor time of the Windows program
# under Wine and of the Linux program under a virtual X display, each against empty-window
# floor programs measured in the same run. Prints one table per platform and writes one JSON
# file, build/bench/result.json, so that two runs can be compared. Run it on a quiet machine.
#   bash scripts/bench.sh [--windows | --linux | --both] [launches]   (default: both, 30)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

platforms=(windows linux)
launches=30
for argument in "$@"; do
  case $argument in
    --windows) platforms=(windows) ;;
    --linux) platforms=(linux) ;;
    --both) platforms=(windows linux) ;;
    '' | *[!0-9]*)
      echo "usage: bash scripts/bench.sh [--windows | --linux | --both] [launches]" >&2
      exit 2
      ;;
    *) launches=$argument ;;
  esac
done

cd "$root"
bash scripts/install-deps.sh test
out="$root/build/bench"
mkdir -p "$out"
for platform in "${platforms[@]}"; do
  rm -f "$out/$platform.json"
  echo "== $platform =="
  bash "scripts/bench-$platform.sh" "$out" "$launches"
done

python3 - "$out" "${platforms[@]}" <<'PYTHON'
import json, os, platform, sys
out, platforms = sys.argv[1], sys.argv[2:]
result = {
    "machine": {
        "cpus": os.cpu_count(),
        "kernel": platform.release(),
        "load_average_1min": os.getloadavg()[0],
    }
}
for name in platforms:
    with open(os.path.join(out, name + ".json")) as f:
        result[name] = json.load(f)
with open(os.path.join(out, "result.json"), "w") as f:
    json.dump(result, f, indent=2)
    f.write("\n")
PYTHON
echo "figures written to $out/result.json"
