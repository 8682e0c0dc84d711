#!/usr/bin/env bash
# Long fuzzing runs of the core's libFuzzer targets, one target at a time, each going on from
# its own working corpus under build/fuzz/ (it starts as a copy of the checked-in corpus and
# keeps what earlier runs found). Prints, for each target, the inputs executed and the time
# taken; keeps every crashing input under build/fuzz/fuzz-work/. The build tree is the fuzz
# preset's, the same one the test command builds.
#
#   bash scripts/fuzz.sh                 600 seconds per target
#   bash scripts/fuzz.sh 3600            seconds per target
#   bash scripts/fuzz.sh --runs 10000000 inputs per target
#   bash scripts/fuzz.sh --jobs 2 --runs 10000000
#                                        the inputs shared out among 2 processes on one corpus
#   bash scripts/fuzz.sh 60 time_text    only the named targets
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/fuzz"
all_targets=(ini_load_save read_integer time_text)

usage="usage: $0 [--jobs N] [SECONDS | --runs N] [TARGET...]"
jobs=1
if [[ $# -gt 0 && $1 == --jobs ]]; then
  [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
  jobs=$2
  shift 2
fi
limit=(-max_total_time=600)
if [[ $# -gt 0 && $1 == --runs ]]; then
  [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
  limit=(-runs="$(( ($2 + jobs - 1) / jobs ))")
  shift 2
elif [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$1")
  shift
fi
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "no fuzz target $target" >&2; exit 2; }
done

if [[ ! -f "$build/build.ninja" ]]; then
  (cd "$root" && cmake --preset fuzz)
fi
# Two cores are shared with everyone else: a light build, and one fuzzing run at a time.
cmake --build "$build" -j2 --target "${targets[@]/%/_fuzzer}"
exec 9>"$build/fuzz.lock"
flock -n 9 || { echo "another fuzzing run is using $build" >&2; exit 1; }

failed=0
printf '%-14s %14s %10s %10s %8s  %s\n' target inputs seconds inputs/s corpus result
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/crashes"
  cp -r "$root/tests/fuzz/corpus/$target/." "$work/corpus/"
  # The time limit tells a hang from a slow input; it is wide, since a run at low priority on
  # a busy machine can wait seconds for a core.
  options=("${limit[@]}" -rss_limit_mb=2048 -timeout=60 -print_final_stats=1
           -artifact_prefix="$work/crashes/")
  if ((jobs > 1)); then
    # Each process writes its own log, fuzz-N.log in the working folder, and the first one
    # copies them into its own output as they end.
    options+=(-jobs="$jobs" -workers="$jobs")
    rm -f "$work"/fuzz-*.log
  fi
  dictionary="$root/tests/fuzz/dict/$target.dict"
  [[ -f $dictionary ]] && options+=(-dict="$dictionary")
  # Every step of a settings script may save and reload the whole file, so long scripts cost
  # far more than they find; a file and a few dozen steps fit in 1 KiB.
  [[ $target == ini_load_save ]] && options+=(-max_len=1024)
  before=$(find "$work/crashes" -type f | wc -l)

  start=$(date +%s.%N)
  status=0
  (cd "$work" && "$build/tests/fuzz/${target}_fuzzer" "${options[@]}" "$work/corpus") \
    >"$work/last.log" 2>&1 || status=$?
  end=$(date +%s.%N)

  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/last.log" |
    awk '{ n += $1; seen = 1 } END { print seen ? n : "?" }')
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  rate=$(awk -v n="$executed" -v s="$seconds" 'BEGIN { if (s > 0 && n ~ /^[0-9]+$/) printf "%.0f", n / s; else print "?" }')
  corpus=$(find "$work/corpus" -type f | wc -l)
  after=$(find "$work/crashes" -type f | wc -l)
  if [[ $status -eq 0 ]]; then
    result=ok
  else
    result="FAILED (exit $status), $((after - before)) new input(s) kept in $work/crashes"
    failed=1
  fi
  printf '%-14s %14s %10s %10s %8s  %s\n' "$target" "$executed" "$seconds" "$rate" "$corpus" "$result"
  if [[ $status -ne 0 ]]; then
    grep -E 'property broken|ERROR:|runtime error|^(got|expected|text|value|written|read) ' \
      "$work/last.log" | head -20 | sed 's/^/    /'
    echo "    full log: $work/last.log"
  fi
done
exit $failed
