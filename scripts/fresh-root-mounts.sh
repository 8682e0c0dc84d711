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
  realpath -e -- "$folder"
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
