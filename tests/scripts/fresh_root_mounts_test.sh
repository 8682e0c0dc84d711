#!/usr/bin/env bash
# The root folder and mounts of scripts/test-in-fresh-root.sh (scripts/fresh-root-mounts.sh),
# with real mounts, in a mount namespace of the test's own so that the machine's mount table
# is never touched. Needs root or sudo without a password; skipped (77) without them.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
skip() { echo "Skipped"; echo "$*"; exit 77; }

if [[ ${1:-} != --inside ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    sudo -n true 2>/dev/null || skip "needs root or sudo without a password to mount"
    exec sudo -n bash "$0"
  fi
  unshare --mount true 2>/dev/null || skip "this machine lets no process make a mount namespace"
  # Private: nothing that the test mounts reaches the machine's own table.
  exec unshare --mount --propagation private -- bash "$0" --inside
fi

source "$here/../../scripts/fresh-root-mounts.sh"
failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}
# How many mounts are stacked at a mount point; ends the test if the table cannot be read.
count_mounts_at() {
  local table
  table=$(findmnt --raw --noheadings --output TARGET) || exit 1
  grep -cxF "$1" <<<"$table" || true
}

work=$(mktemp -d)
finish() {
  local status=$?
  umount -R -l "$work" 2>/dev/null
  rm -rf --one-file-system "$work"
  [[ -z ${root:-} || $root == "$work"/* ]] || rmdir "$root"
  exit "$status"
}
trap finish EXIT
# The test's own mount table: a tmpfs of its own under the work folder.
mount -t tmpfs tmpfs "$work"

# The folder made for the root is the one mktemp made, held from the moment its name exists:
# root's, open to read, writable by root alone.
root=$(new_root_folder)
check "the new root's folder exists as soon as its name is known" test -d "$root"
check "and is not a link" test ! -L "$root"
check "and is root's, writable by root only" \
  test "$(stat -c '%u %a' "$root" 2>/dev/null)" = "0 755"

# A name that exists already, a folder or a link someone else put there, is refused.
mkdir "$work/taken"
ln -s "$work/taken" "$work/link"
check "a folder that exists is refused" bash -c '! new_root_folder "$1" 2>/dev/null' _ "$work/taken"
check "a link is refused" bash -c '! new_root_folder "$1" 2>/dev/null' _ "$work/link"
export -f new_root_folder

# What a program inside the root mounts under its /dev or /sys stays in the root. A machine
# whose /dev is shared (systemd's default) would otherwise get it: the test's /dev is so.
mount --make-rshared /dev
mount --make-rshared /sys
rmdir "$root"
root=$(new_root_folder "$work/a root")
check "a root's folder of the caller's choice is made" test -d "$root"
mount_system "$root"
shm_before=$(count_mounts_at /dev/shm)
mount -t tmpfs -o size=1m inside "$root/dev/shm"
check "a mount on the root's /dev/shm is not on the machine's" \
  test "$(count_mounts_at /dev/shm)" = "$shm_before"
cgroup_before=$(count_mounts_at /sys/kernel/security)
mount -t tmpfs -o size=1m inside "$root/sys/kernel/security" 2>/dev/null &&
  check "a mount on the root's /sys is not on the machine's" \
    test "$(count_mounts_at /sys/kernel/security)" = "$cgroup_before"

# "Still mounted" is decided from the real path, whatever characters it has or links lead to
# it: the root is then not removed while a folder of the machine's is bound into it.
ln -s "$work" "$work/through a link"
for path in "$root" "$work/through a link/a root"; do
  check "mounts under '$path' are seen" test -n "$(mounts_under "$path")"
done
# A mount on a mount goes before it when they are undone.
real=$(realpath "$root")
order=$(mounts_under "$root" | grep -xF -e "$real/dev/shm" -e "$real/dev" | uniq | tr '\n' ' ')
check "a mount comes before the one it is on" test "$order" = "$real/dev/shm $real/dev "
check "a folder with no mounts has none" test -z "$(mounts_under "$work/taken")"

unmount_all "$root"
check "nothing is left mounted under the root" test -z "$(mounts_under "$root")"
check "the machine's /dev/shm is as it was" test "$(count_mounts_at /dev/shm)" = "$shm_before"
check "the machine's /dev is still mounted" test "$(count_mounts_at /dev)" -ge 1
((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
