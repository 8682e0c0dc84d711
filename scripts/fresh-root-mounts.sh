# The folder of a Debian root and what is mounted into it, for scripts/test-in-fresh-root.sh:
# sourced, not run; needs root. It runs as root on machines that other users share, so a
# folder it writes into is one that it made itself, and what the root mounts stays in it.
#
#   new_root_folder [DIR]       makes the root's folder and prints its path: DIR, which must
#                               not exist, or else a new folder in /var/tmp
#   mount_system ROOT           /proc, /sys and /dev (with /dev/pts and /dev/shm) into ROOT
#   mounts_under DIR            the mount points at DIR or under it, the deepest first
#   unmount_all ROOT            unmounts everything under ROOT, what the programs inside
#                               mounted themselves included
#   remove_dead_roots [PARENT]  removes the roots in PARENT (default /var/tmp) that runs killed
#                               before they could clean up left there, and says so; a root
#                               without the mark that new_root_folder writes, or whose run
#                               still lives, is left alone
# The mount points made by mount_system and mount_into are kept in `root_mounts`.

root_mounts=()

new_root_folder() {
  local folder
  if [[ -n ${1:-} ]]; then
    # mkdir, not mkdir -p: a folder or link that someone else put at that name is refused.
    mkdir -m 0755 -- "$1" || return 1
    folder=$1
  else
    # The folder mktemp makes is used as it is: another user could take its name between a
    # removal and a new mkdir, and own the root that is then written and run.
    folder=$(mktemp -d /var/tmp/hayamiru-fresh-root.XXXXXX) || return 1
    # Inside it, the root's own users go through its top folder.
    chmod 0755 "$folder"
  fi
  # At once: a run killed from here on (SIGKILL runs no trap) leaves a root the next run knows.
  run_mark >"$folder/$root_mark" || return 1
  realpath -e -- "$folder"
}

# The mark at the top of a root's folder: the process of the run that made it, as "PID START
# BOOT" (its start in clock ticks since the boot, and the boot's id), which names that process
# alone even after its PID is given to another.
root_mark=.hayamiru-fresh-root-run
boot_id() { cat /proc/sys/kernel/random/boot_id; }
# Field 22 of /proc/PID/stat; the command's name before it, in parentheses, may hold spaces.
process_start() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r -a fields <<<"${stat##*) }"
  echo "${fields[19]:-}"
}
run_mark() { echo "$$ $(process_start $$) $(boot_id)"; }

# Whether the mark names a process that is gone. A mark not in that form is no run's.
run_has_ended() {
  local pid start boot rest
  read -r pid start boot rest <"$1" || return 1
  [[ $pid =~ ^[0-9]+$ && $start =~ ^[0-9]+$ && -n $boot && -z $rest ]] || return 1
  [[ $boot == "$(boot_id)" && $(process_start "$pid") == "$start" ]] && return 1
  return 0
}

# A process whose root or working folder is in DIR, where there is one: what a killed run
# started in its root may outlive it.
process_in() {
  local dir link
  dir=$(realpath -e -- "$1") || return 1
  for link in /proc/[0-9]*/root /proc/[0-9]*/cwd; do
    local target
    target=$(readlink -- "$link" 2>/dev/null) || continue
    if [[ $target == "$dir" || $target == "$dir"/* ]]; then
      link=${link#/proc/}
      echo "${link%%/*}"
      return 0
    fi
  done
  return 1
}

remove_dead_roots() {
  local parent=${1:-/var/tmp} folder pid
  # Not this run's mounts: unmount_all undoes those first.
  local root_mounts=()
  for folder in "$parent"/hayamiru-fresh-root.*; do
    # Root's folder with root's mark, as new_root_folder makes them: all may write into
    # /var/tmp, and a folder or mark of another user's is not a run's of this script.
    [[ -d $folder && ! -L $folder && -f $folder/$root_mark && ! -L $folder/$root_mark ]] ||
      continue
    [[ $(stat -c %u -- "$folder") == 0 && $(stat -c %u -- "$folder/$root_mark") == 0 ]] ||
      continue
    run_has_ended "$folder/$root_mark" || continue
    if pid=$(process_in "$folder"); then
      echo "fresh root: $folder, left by a killed run, is in use by process $pid;" \
        "not removing it" >&2
      continue
    fi
    unmount_all "$folder"
    if [[ -n $(mounts_under "$folder") ]]; then
      echo "fresh root: $folder, left by a killed run, is still mounted; not removing it" >&2
    else
      rm -rf --one-file-system -- "$folder"
      echo "fresh root: removed $folder, left by a run that was killed" >&2
    fi
  done
}

mount_into() {
  mount "$@" || return 1
  root_mounts+=("${*: -1}")
}

# The machine's devices and kernel interfaces as slaves of the machine's own: a mount that a
# program inside the root makes there (a package's scripts mount /proc, /dev/pts) reaches
# neither the machine nor another root.
mount_system() {
  local root=$1
  mkdir -p "$root/proc" "$root/sys" "$root/dev"
  mount_into -t proc proc "$root/proc" &&
    mount_into --rbind /sys "$root/sys" &&
    mount --make-rslave "$root/sys" &&
    mount_into --rbind /dev "$root/dev" &&
    mount --make-rslave "$root/dev"
}

# Read from the mount table through findmnt, which knows the kernel's escapes of unusual
# characters, compared with the real path of DIR, as the kernel names mount points.
mounts_under() {
  local dir target
  dir=$(realpath -e -- "$1" 2>/dev/null) || return 0
  findmnt --raw --noheadings --output TARGET | while IFS= read -r target; do
    # findmnt writes a space, a backslash or another unusual byte as \xNN.
    target=$(printf '%b' "$target")
    [[ $target != "$dir" && $target != "$dir"/* ]] || printf '%s\n' "$target"
  done | sort -r
}

unmount_all() {
  local root=$1 i point
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do
    umount "${root_mounts[$i]}" 2>/dev/null || umount -l "${root_mounts[$i]}" 2>/dev/null
  done
  root_mounts=()
  # The recursive binds' own submounts, and what the programs inside mounted.
  while IFS= read -r point; do
    [[ $point == "$(realpath -e -- "$root")" ]] || umount -l "$point" 2>/dev/null
  done < <(mounts_under "$root")
}
