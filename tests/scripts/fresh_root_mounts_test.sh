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

work=$(mktemp -d /tmp/fresh-root-test.XXXXXX)
finish() {
  local status=$?
  local pid
  for pid in ${live_pid:-} ${outliving_pid:-}; do
    kill "$pid" 2>/dev/null || true
  done
  umount -R -l "$work" 2>/dev/null
  rm -rf --one-file-system "$work"
  [[ -z ${root:-} || $root == "$work"/* ]] || rm -r --one-file-system "$root"
  [[ -z ${copy:-} ]] || rm -rf --one-file-system "$copy"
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
# A process's start time in clock ticks since the boot, field 22 of /proc/PID/stat.
start_of() { sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f20; }
boot=$(cat /proc/sys/kernel/random/boot_id)
check "and is marked with the run's process, its start and the boot" \
  test "$(cat "$root/.hayamiru-fresh-root-run")" = "$$ $(start_of $$) $boot"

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
rm -r "$root"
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

# A run killed with SIGKILL (a CI job's time-out, a session's end) runs no trap: its root and
# mounts stay. The next run removes what such runs left, and nothing else.
runs="$work/runs"
mkdir "$runs"
library="$here/../../scripts/fresh-root-mounts.sh"
# A run as far as test-in-fresh-root.sh takes it before its command: the root's folder made
# in PARENT, the machine's /proc, /sys and /dev mounted into it. `run_pid` is its process,
# which then waits to be ended.
start_run() {
  local parent=$1 name=$2 fifo
  fifo=$(mktemp -u "$work/ready.XXXXXX")
  mkfifo "$fifo"
  bash -c 'source "$1"
           if root=$(new_root_folder "$2") && mount_system "$root"; then echo ready; else
             echo failed; fi >"$3"
           exec sleep infinity' _ "$library" "$parent/hayamiru-fresh-root.$name" "$fifo" \
    </dev/null >/dev/null &
  run_pid=$!
  local said
  read -r said <"$fifo"
  # A run that made no root waits all the same; it must not hold the test's output open.
  [[ $said == ready ]] || { kill "$run_pid"; echo "FAILED: the run $name made no root" >&2; exit 1; }
}
killed_run() {
  start_run "$@"
  kill -KILL "$run_pid"
  # Its parent takes its status, as a CI runner does; a zombie would still have its start time.
  wait "$run_pid" 2>/dev/null || true
}
start_run "$runs" live
live_pid=$run_pid
killed_run "$runs" killed
# A killed run whose command goes on in its root.
killed_run "$runs" outlived
(cd "$runs/hayamiru-fresh-root.outlived/proc" && exec sleep infinity) &
outliving_pid=$!
live_start=$(start_of "$live_pid")
# Folders the test writes itself: a mark of the form the script writes, "PID START BOOT".
marked() {
  mkdir "$runs/hayamiru-fresh-root.$1"
  echo "$2" >"$runs/hayamiru-fresh-root.$1/.hayamiru-fresh-root-run"
}
# A process of the live run's PID that began at another time is another one: that run is gone.
marked reused "$live_pid $((live_start + 1)) $boot"
marked same-start "$live_pid $live_start $boot"
marked other-boot "$live_pid $live_start 00000000-0000-0000-0000-000000000000"
# What the script did not write is left alone: no mark, a mark it cannot read, or one that
# another user could have put there (the folders are in /var/tmp, which all may write into).
mkdir "$runs/hayamiru-fresh-root.unmarked"
mount -t tmpfs -o size=1m unmarked "$runs/hayamiru-fresh-root.unmarked"
marked garbled "not a mark"
marked not-roots "99999999 1 $boot"
chown 65534 "$runs/hayamiru-fresh-root.not-roots/.hayamiru-fresh-root-run"
mkdir "$runs/other-folder"
echo "99999999 1 $boot" >"$runs/other-folder/.hayamiru-fresh-root-run"

said=$(bash -c 'source "$1"; remove_dead_roots "$2"' _ "$library" "$runs" 2>&1) ||
  check "removing what killed runs left succeeds" false
check "a killed run's root is removed" test ! -e "$runs/hayamiru-fresh-root.killed"
check "and nothing stays mounted there" test -z "$(mounts_under "$runs" | grep -F killed)"
check "a mark whose PID now names a later process is a killed run's" \
  test ! -e "$runs/hayamiru-fresh-root.reused"
check "as is one of an earlier boot" test ! -e "$runs/hayamiru-fresh-root.other-boot"
check "the live run's root stays" test -d "$runs/hayamiru-fresh-root.live/proc"
check "with its mounts" test -n "$(mounts_under "$runs/hayamiru-fresh-root.live")"
check "a mark of a running process with its start time is kept" \
  test -d "$runs/hayamiru-fresh-root.same-start"
check "a folder without the mark stays, with its mount" \
  test -n "$(mounts_under "$runs/hayamiru-fresh-root.unmarked")"
for kept in garbled not-roots; do
  check "a folder with a mark '$kept' stays" test -d "$runs/hayamiru-fresh-root.$kept"
done
check "a folder of another name stays" test -d "$runs/other-folder"
check "a killed run's root that a process still works in stays, with its mounts" \
  test -n "$(mounts_under "$runs/hayamiru-fresh-root.outlived")"
check "and the process is named (said: $said)" \
  grep -qF "hayamiru-fresh-root.outlived, left by a killed run, is in use by process $outliving_pid" \
  <<<"$said"
removed_lines=$(grep -c 'removed' <<<"$said" || true)
check "one line for each root removed (said: $said)" test "$removed_lines" = 3
for name in killed reused other-boot; do
  check "the line names $name" grep -qF "$runs/hayamiru-fresh-root.$name" <<<"$said"
done

# The script removes them as it starts, before anything else: here it stops at once, at a root
# folder that exists already, in /var/tmp of this mount namespace alone. The checkout may itself
# be in /var/tmp (a clone in a temporary folder), which that hides: the scripts run from a copy.
copy=$(mktemp -d /tmp/fresh-root-scripts.XXXXXX)
cp -a "$here/../../scripts" "$copy/"
library="$copy/scripts/fresh-root-mounts.sh"
mount -t tmpfs tmpfs /var/tmp
killed_run /var/tmp killed
mkdir /var/tmp/exists
started=$(bash "$copy/scripts/test-in-fresh-root.sh" --root /var/tmp/exists 2>&1) &&
  check "the script stops at a root that exists" false
check "the script removes a killed run's root as it starts (said: $started)" \
  test ! -e /var/tmp/hayamiru-fresh-root.killed
((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
