#!/usr/bin/env bash
# Runs the test command (bash scripts/test.sh) as it runs on a newly installed machine: in a
# fresh Debian 12 root made here with debootstrap, with nothing added to the minimal system
# but git, ca-certificates and sudo, as an ordinary user who may use sudo. The root gets
# /proc, /sys, /dev, /dev/pts and /dev/shm; the commit checked out here (HEAD; changes not
# committed are not taken) is cloned into the user's home. Everything mounted is unmounted
# when the script ends, however it ends. Needs root (or sudo) and the Debian mirror that apt
# here uses; takes as long as the test command plus installing its packages.
#
#   bash scripts/test-in-fresh-root.sh [--keep] [--root DIR] [-- COMMAND...]
#     --keep       leave the root in place afterwards (default: removed)
#     --root DIR   make it in DIR, which must not exist (default: a new folder in /var/tmp)
#     COMMAND      run instead of `bash scripts/test.sh`, in the clone, as the user
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage="usage: $0 [--keep] [--root DIR] [-- COMMAND...]"
keep=
fresh=
while (($# > 0)); do
  case $1 in
    --keep) keep=1 ;;
    --root) fresh=${2:?$usage}; shift ;;
    --) shift; break ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
command=(bash scripts/test.sh)
(($# == 0)) || command=("$@")

if [[ $(id -u) -ne 0 ]]; then
  exec sudo bash "$0" ${keep:+--keep} ${fresh:+--root "$fresh"} -- "${command[@]}"
fi
log() { echo "fresh root: $*" >&2; }
for tool in debootstrap git mount chroot; do
  command -v "$tool" >/dev/null || { log "$tool is not installed"; exit 1; }
done

# The Debian mirror (and security archive) that apt already uses here.
apt_uri() {
  local suite=$1
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk -v s="$suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) break;
                                      if ($(i + 1) == s) { print $i; exit } }'
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk -v s="$suite" 'BEGIN { RS = ""; IGNORECASE = 1 }
      /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && $0 ~ "(^|\n)Suites:[^\n]*[ \t]" s "([ \t]|\n|$)" {
        if (match($0, /(^|\n)URIs:[ \t]*[^ \t\n]+/)) {
          u = substr($0, RSTART, RLENGTH); sub(/^\n?URIs:[ \t]*/, "", u); print u; exit } }' "$f"
  done
}
mirror=$(apt_uri bookworm | head -n1)
mirror=${mirror:-http://deb.debian.org/debian}
security=$(apt_uri bookworm-security | head -n1)
security=${security:-http://deb.debian.org/debian-security}

if [[ -z $fresh ]]; then
  fresh=$(mktemp -d /var/tmp/hayamiru-fresh-root.XXXXXX)
  rmdir "$fresh"
fi
[[ ! -e $fresh ]] || { log "$fresh exists already"; exit 1; }

mounted=()
cleanup() {
  local status=$?
  set +e
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}"
  done
  # What the installation inside mounted itself (a package's scripts mount /proc again), the
  # deepest first.
  local point
  while read -r point; do
    umount -l "$point" 2>/dev/null
  done < <(awk -v root="$fresh/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r)
  # Nothing may be left mounted under the root before it is removed.
  if grep -q " $fresh/" /proc/mounts; then
    log "still mounted under $fresh; not removing it"
  elif [[ -z $keep && -d $fresh ]]; then
    rm -rf --one-file-system "$fresh"
  elif [[ -d $fresh ]]; then
    log "kept $fresh"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

log "debootstrap bookworm from $mirror into $fresh"
debootstrap --variant=minbase --include=git,ca-certificates,sudo bookworm "$fresh" "$mirror" \
  >"$fresh.debootstrap.log" 2>&1 ||
  { tail -n 20 "$fresh.debootstrap.log" >&2; log "debootstrap failed"; exit 1; }
rm -f "$fresh.debootstrap.log"
cat >"$fresh/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$fresh/etc/resolv.conf" 2>/dev/null || true
# sudo looks the machine's own name up.
printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(uname -n)" >"$fresh/etc/hosts"

mount_into() {
  mount "$@"
  mounted+=("${*: -1}")
}
mount_into -t proc proc "$fresh/proc"
mount_into --rbind /sys "$fresh/sys"
mount --make-rslave "$fresh/sys"
mount_into --bind /dev "$fresh/dev"
mount_into --bind /dev/pts "$fresh/dev/pts"
mount_into --bind /dev/shm "$fresh/dev/shm"

# An ordinary user who may use sudo without a password, as a developer's account is set up.
user=tester
chroot "$fresh" useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$fresh/etc/sudoers.d/$user"
chmod 0440 "$fresh/etc/sudoers.d/$user"
home="$fresh/home/$user"
commit=$(git -C "$here" rev-parse HEAD)
log "cloning $here at $commit"
git clone --quiet --no-checkout "$here" "$home/hayamiru"
git -C "$home/hayamiru" -c advice.detachedHead=false checkout --quiet "$commit"
chroot "$fresh" chown -R "$user:$user" "/home/$user/hayamiru"

log "running ${command[*]} as $user"
set +e
chroot "$fresh" runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" LOGNAME="$user" \
  SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
  TERM="${TERM:-dumb}" bash -c 'cd ~/hayamiru && exec "$@"' _ "${command[@]}"
status=$?
set -e
log "${command[*]} exited with $status"
exit "$status"
