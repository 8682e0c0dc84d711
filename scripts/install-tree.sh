#!/usr/bin/env bash
# Installs a built tree into PREFIX (`cmake --install`) and leaves beside it the list of what
# it put there, PREFIX/share/hayamiru/installed-files: every file, and every folder that it
# made (a line ending in "/"), for scripts/uninstall-linux.sh. Used by scripts/install-linux.sh
# and by the install test.
#   bash scripts/install-tree.sh BUILD_DIR PREFIX [cmake --install OPTIONS...]
set -euo pipefail
build=$1
prefix=${2%/}
shift 2

# The folders the installation will make are those of a trial installation into an empty
# folder that do not exist under PREFIX yet.
trial=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-install-trial.XXXXXX")
trap 'rm -rf "$trial"' EXIT
cmake --install "$build" --prefix "$trial" "$@" >/dev/null
made=()
while IFS= read -r dir; do
  [[ -e "$prefix/$dir" ]] || made+=("$prefix/$dir/")
done < <(cd "$trial" && find . -mindepth 1 -type d -printf '%P\n' | sort)
record_dir="$prefix/share/hayamiru"
[[ -e "$record_dir" ]] || made+=("$record_dir/")

cmake --install "$build" --prefix "$prefix" "$@"
record="$record_dir/installed-files"
mkdir -p "$record_dir"
{
  cat "$build/install_manifest.txt"
  echo
  echo "$record"
  printf '%s\n' "${made[@]}"
} | sed '/^$/d' | sort -u >"$record"
