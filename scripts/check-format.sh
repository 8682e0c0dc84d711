#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says, and names those that
# are not (format one with `clang-format -i FILE`). Called by the test command.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

status=0
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) || status=$?
if ((status == 0)); then
  echo "format: ${#files[@]} C++ files as .clang-format says"
  exit 0
fi
mapfile -t unformatted < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if ((${#unformatted[@]} == 0)); then
  # Not a layout difference (a missing file, a bad .clang-format): show it as it came.
  echo "$report" >&2
  exit "$status"
fi
echo "format: ${#unformatted[@]} of ${#files[@]} C++ files differ from .clang-format:" >&2
printf '  %s\n' "${unformatted[@]}" >&2
echo "format them with: clang-format -i FILE..." >&2
exit 1
