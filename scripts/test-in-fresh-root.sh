#!/usr/bin/env bash
# Runs the test command (bash scripts/test.sh) as it runs on a newly installed machine: in a
# fresh Debian root (Debian 12 unless told otherwise) made here with debootstrap, with nothing
# added to the minimal system but git, ca-certificates and sudo, as an ordinary user who may
# use sudo. The root gets /proc, /sys, /dev, /dev/pts and /dev/shm; the commit checked out here
# (HEAD; changes not committed are not taken) is cloned into the user's home. Everything
# mounted is unmounted when the script ends, however it ends; what a run killed with SIGKILL
# (which runs no trap) left in /var/tmp, the next run removes as it starts. Needs root (or
# sudo) and the Debian mirror that apt here uses; takes as long as the test command plus
# installing its packages.
#
# The test command's Debian 13 and forky stages run their desktop suites so, in a root that
# has a profile's packages installed already, and that is made once and then kept: --profile,
# --saved, --tree and --out (and, for forky, --uninstallable).
#
#   bash scripts/test-in-fresh-root.sh [--suite SUITE] [--profile PROFILE [--saved DIR]]
#                                      [--tree] [--out DIR] [--keep] [--root DIR]
#                                      [--uninstallable STATUS] [-- COMMAND...]
#     --suite SUITE      the Debian release: bookworm (default), trixie or forky (testing,
#                        made with debootstrap's sid script where it has none of its own)
#     --profile PROFILE  installs the packages of scripts/install-deps.sh's PROFILE in the
#                        root before the command runs
#     --saved DIR        keeps the root so prepared in DIR (a compressed tar named by the
#                        suite and a digest of the package list) and starts from it the next
#                        time, without downloading anything, while the package list is the
#                        same; a changed list prepares the root again. The command's ~/build
#                        is kept there too (SUITE-PROFILE-build), until the root is prepared
#                        again, so that a build in it need only catch up with the changes
#     --tree             the working tree as it is, changes not committed included, at
#                        ~/hayamiru, read-only, instead of a clone of HEAD
#     --out DIR          what the command leaves in ~/out is copied into DIR afterwards
#     --keep             leave the root in place afterwards (default: removed)
#     --root DIR         make it in DIR, which must not exist (default: a new folder in
#                        /var/tmp)
#     --uninstallable STATUS
#                        when apt cannot install the profile's packages from the release's
#                        archive as it is now (testing in a transition: a package missing or
#                        its dependencies unmet), says apt's reason and exits with STATUS
#                        instead of failing
#     COMMAND            run instead of `bash scripts/test.sh`, in ~/hayamiru, as the user
# What this script leaves in DIR (of --saved or --out) belongs to DIR's owner, not to root.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage="usage: $0 [--suite SUITE] [--profile PROFILE [--saved DIR]] [--tree] [--out DIR]"
usage+=" [--keep] [--root DIR] [--uninstallable STATUS] [-- COMMAND...]"
arguments=("$@")
suite=bookworm
profile=
saved=
tree=
out=
keep=
fresh=
uninstallable=
while (($# > 0)); do
  case $1 in
    --suite) suite=${2:?$usage}; shift ;;
    --profile) profile=${2:?$usage}; shift ;;
    --saved) saved=${2:?$usage}; shift ;;
    --tree) tree=1 ;;
    --out) out=${2:?$usage}; shift ;;
    --keep) keep=1 ;;
    --root) fresh=${2:?$usage}; shift ;;
    --uninstallable) uninstallable=${2:?$usage}; shift ;;
    --) shift; break ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
[[ -z $saved || -n $profile ]] || { echo "$usage" >&2; exit 2; }
command=(bash scripts/test.sh)
(($# == 0)) || command=("$@")

if [[ $(id -u) -ne 0 ]]; then
  exec sudo bash "$0" "${arguments[@]}"
fi
log() { echo "fresh root: $*" >&2; }
source "$here/scripts/fresh-root-mounts.sh"
# What runs killed before they could clean up left: gigabytes and mounts each.
remove_dead_roots
for tool in debootstrap git mount chroot; do
  command -v "$tool" >/dev/null || { log "$tool is not installed"; exit 1; }
done
# The folders named relative to the checkout, as the test command names them.
absolute() { [[ $1 == /* ]] && echo "$1" || echo "$PWD/$1"; }
[[ -z $saved ]] || saved=$(absolute "$saved")
[[ -z $out ]] || out=$(absolute "$out")

# The Debian mirror (and security archive) that apt already uses here: the one it has for the
# suite, else the one for this machine's own release, else Debian's.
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
own_suite=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || own_suite=
mirror_for() {
  local uri
  uri=$({ apt_uri "$1$2"; [[ -z $own_suite ]] || apt_uri "$own_suite$2"; } | head -n1)
  echo "${uri:-$3}"
}
mirror=$(mirror_for "$suite" "" http://deb.debian.org/debian)
security=$(mirror_for "$suite" -security http://deb.debian.org/debian-security)

if [[ -n $fresh && -e $fresh ]]; then
  log "$fresh exists already"
  exit 1
fi
fresh=$(new_root_folder "$fresh") || { log "cannot make the root's folder"; exit 1; }
# The logs of debootstrap and of the installation, where no other user can put anything.
logs=$(mktemp -d)

# The owner of the nearest folder of PATH that exists; a folder made here for PATH is given to
# them.
owner_of() {
  local path=$1
  while [[ ! -e $path ]]; do path=$(dirname "$path"); done
  stat -c %u:%g "$path"
}
make_folder_of_owner() {
  local top=$1 owner
  owner=$(owner_of "$1")
  while [[ ! -e $(dirname "$top") ]]; do top=$(dirname "$top"); done
  [[ -e $top ]] || { mkdir -p "$1" && chown -R "$owner" "$top"; }
}

cleanup() {
  local status=$?
  set +e
  unmount_all "$fresh"
  rm -rf "$logs"
  [[ -z ${partial:-} ]] || rm -f "$partial"
  # Given back before the root's removal, which takes a while: the next run may have begun.
  [[ -z ${kept:-} || ! -d ${kept:-} ]] || chown -R "$(owner_of "$saved")" "$kept"
  # Nothing may be left mounted under the root before it is removed: the working tree and the
  # kept build are bound into it from the same disk.
  if [[ -n $(mounts_under "$fresh") ]]; then
    log "still mounted under $fresh; not removing it"
  elif [[ -z $keep && -d $fresh ]]; then
    rm -rf --one-file-system "$fresh"
  elif [[ -d $fresh ]]; then
    # The user's now: no later run takes it for one that was killed.
    rm -f "$fresh/$root_mark"
    log "kept $fresh"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# took WHAT: says how long WHAT took since the last call, for the stage's timings.
took() {
  log "$1 took $((SECONDS - since)) s"
  since=$SECONDS
}
since=$SECONDS

# A command in the root as its root, with nothing of this shell's environment.
in_root() {
  chroot "$fresh" env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

includes=git,ca-certificates,sudo
# A debootstrap older than the release has no script for it; testing is made as unstable is.
debootstrap_script=
if [[ ! -e /usr/share/debootstrap/scripts/$suite ]]; then
  debootstrap_script=/usr/share/debootstrap/scripts/sid
fi
# Testing (forky) and unstable move: the mirror that serves them here can hold an index past
# its Valid-Until date, which apt would refuse.
testing=
case $suite in forky | sid) testing=1 ;; esac
make_root() {
  log "debootstrap $suite from $mirror into $fresh" \
    "${debootstrap_script:+(with $debootstrap_script)}"
  debootstrap --variant=minbase --include="$includes" "$suite" "$fresh" "$mirror" \
    $debootstrap_script >"$logs/debootstrap.log" 2>&1 ||
    { tail -n 20 "$logs/debootstrap.log" >&2; log "debootstrap failed"; exit 1; }
  cat >"$fresh/etc/apt/sources.list" <<SOURCES
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
SOURCES
  [[ -z $testing ]] ||
    echo 'Acquire::Check-Valid-Until "false";' >"$fresh/etc/apt/apt.conf.d/hayamiru-valid-until"
  took "debootstrap"
}

# What apt says when the archive, not the machine, keeps it from installing the packages.
apt_cannot='unmet dependencies\|Unable to correct problems\|has no installation candidate'
apt_cannot+='\|Unable to locate package'

# The root with the profile's packages: saved under a name that changes with the package list.
prepared=
if [[ -n $profile ]]; then
  packages=$(bash "$here/scripts/install-deps.sh" --list "$profile")
  digest=$(printf '%s\n' "$suite" "$includes" "$packages" | sha256sum | cut -c1-16)
  [[ -z $saved ]] || prepared="$saved/$suite-$profile-$digest.tar.zst"
fi
restored=
if [[ -n $prepared && -f $prepared ]]; then
  restored=1
  log "restoring the prepared root $prepared into $fresh"
  command -v zstd >/dev/null || { log "zstd is not installed"; exit 1; }
  zstd -q -d -c "$prepared" | tar -x -C "$fresh" --numeric-owner
  took "restoring"
else
  make_root
fi
cp /etc/resolv.conf "$fresh/etc/resolv.conf" 2>/dev/null || true
# sudo looks the machine's own name up.
printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(uname -n)" >"$fresh/etc/hosts"
# The X servers' socket folder, root's and open to all, as a booted system has it (GNOME's
# XWayland refuses one of another user's).
install -d -m 1777 "$fresh/tmp/.X11-unix"
mount_system "$fresh"

if [[ -n $profile && -z $restored ]]; then
  # The root is thrown away if the machine stops halfway: dpkg need not wait for the disk.
  echo force-unsafe-io >"$fresh/etc/dpkg/dpkg.cfg.d/hayamiru-unsafe-io"
  log "installing the packages of '$profile'"
  # Its thousands of lines only where it fails, as debootstrap's.
  if ! in_root bash -s "$profile" <"$here/scripts/install-deps.sh" >"$logs/install.log" 2>&1
  then
    if [[ -n $uninstallable ]] && grep -q "$apt_cannot" "$logs/install.log"; then
      # apt's reason, and not the rest: the archive, not this machine, is at fault.
      grep -E '^The following packages have unmet|^ .* : |^ {3,}[^ ]|^E: ' \
        "$logs/install.log" | head -n 30 >&2
      log "NOT RUN: the packages of '$profile' cannot be installed from $suite at present" \
        "(apt's reason above)"
      exit "$uninstallable"
    fi
    tail -n 20 "$logs/install.log" >&2
    log "installing the packages failed"
    exit 1
  fi
  grep -m1 '^Installing for' "$logs/install.log" >&2 || true
  in_root apt-get clean
  took "installing the packages"
  if [[ -n $prepared ]]; then
    log "saving the prepared root as $prepared"
    command -v zstd >/dev/null || { log "zstd is not installed"; exit 1; }
    unmount_all "$fresh"
    make_folder_of_owner "$saved"
    partial="$prepared.partial"
    # The devices are the machine's, mounted in at each run.
    # Nor is the run's mark part of it.
    tar -c -C "$fresh" --numeric-owner --exclude='./dev/*' --exclude="./$root_mark" . |
      zstd -q -T0 -3 -o "$partial"
    mv "$partial" "$prepared"
    partial=
    chown "$(owner_of "$saved")" "$prepared"
    # Those of an older package list will not be used again, nor what was built in them.
    find "$saved" -maxdepth 1 -name "$suite-$profile-*.tar.zst" ! -name "${prepared##*/}" \
      -delete
    rm -rf "${saved:?}/$suite-$profile-build"
    took "saving"
    mount_system "$fresh"
  fi
fi

# An ordinary user who may use sudo without a password, as a developer's account is set up.
user=tester
in_root useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$fresh/etc/sudoers.d/$user"
chmod 0440 "$fresh/etc/sudoers.d/$user"
home="$fresh/home/$user"
if [[ -n $tree ]]; then
  log "the working tree $here, read-only"
  mkdir "$home/hayamiru"
  mount_into --bind -o ro "$here" "$home/hayamiru"
else
  commit=$(git -C "$here" rev-parse HEAD)
  log "cloning $here at $commit"
  git clone --quiet --no-checkout "$here" "$home/hayamiru"
  git -C "$home/hayamiru" -c advice.detachedHead=false checkout --quiet "$commit"
  in_root chown -R "$user:$user" "/home/$user/hayamiru"
fi
[[ -z $out ]] || in_root runuser -u "$user" -- mkdir "/home/$user/out"
if [[ -n $prepared ]]; then
  # The user's while the command runs, the owner's of the folder again when it ends.
  kept="$saved/$suite-$profile-build"
  make_folder_of_owner "$kept"
  chown -R "$(in_root id -u "$user"):$(in_root id -g "$user")" "$kept"
  mkdir "$home/build"
  mount_into --bind "$kept" "$home/build"
fi

log "running ${command[*]} as $user"
set +e
in_root runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" LOGNAME="$user" \
  SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
  TERM="${TERM:-dumb}" bash -c 'cd ~/hayamiru && exec "$@"' _ "${command[@]}"
status=$?
set -e
log "${command[*]} exited with $status"
if [[ -n $out ]]; then
  make_folder_of_owner "$out"
  cp -R "$home/out/." "$out/"
  # Only what came from the root, by name: the folder may hold others' files.
  (cd "$home/out" && find . -mindepth 1 -print0) |
    (cd "$out" && xargs -0 -r chown -h "$(owner_of "$out")")
fi
exit "$status"
