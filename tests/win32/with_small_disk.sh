#!/usr/bin/env bash
# Runs a command with a small RAM disk for it to fill: mounts a 256 KB tmpfs, passes its
# Windows path (Wine's Z: drive) in HAYAMIRU_SMALL_DISK, and unmounts it afterwards.
# The mount must be one the wineserver sees, so it is made in the system's own mount table,
# which takes root; elsewhere the script exits 77, which CTest reports as skipped.
#
# Usage: tests/win32/with_small_disk.sh COMMAND [ARGS...]
set -euo pipefail

disk=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-small-disk-XXXXXX")
mounted=""
cleanup() {
  if [[ -n "$mounted" ]]; then
    umount "$disk" || umount -l "$disk"
  fi
  rmdir "$disk"
}
trap cleanup EXIT

if ! mount -t tmpfs -o size=256k,mode=0755 hayamiru-small-disk "$disk" 2>/dev/null; then
  echo "with_small_disk: cannot mount a RAM disk here (needs root); skipped" >&2
  exit 77
fi
mounted=yes

export HAYAMIRU_SMALL_DISK="Z:${disk//\//\\}"
status=0
"$@" || status=$?
exit "$status"
