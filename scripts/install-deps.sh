#!/usr/bin/env bash
# Installs the Debian packages that one use of Hayamiru needs, and only those that are
# missing: when everything is there it does not call apt at all, so it is safe to call before
# every build.
#
#   bash scripts/install-deps.sh [PROFILE]        install what PROFILE needs (default: test)
#   bash scripts/install-deps.sh --list PROFILE   print PROFILE's packages, one a line
#
# Profiles:
#   linux     build and run the Linux program (scripts/run.sh)
#   windows   build the Windows program and run it under Wine (scripts/run.sh --windows)
#   release   build both release files (scripts/package-windows.sh, scripts/package-linux.sh)
#   test      everything the test command (scripts/test.sh) builds and runs
#   desktops  build the Linux program and its tests and run its desktop suites (ctest label
#             wayland), GNOME's portal back end and settings included: what the test
#             command's Debian 13 and forky stages install in their roots
#             (scripts/test-in-fresh-root.sh)
#
# The package names are Debian's: Debian 12 (bookworm) and Debian 13 (trixie) are the releases
# these profiles are made for, and forky (testing) for the desktops profile; elsewhere the
# script says so and tries them all the same.
set -euo pipefail

usage="usage: $0 [PROFILE] | --list PROFILE   (profiles: linux windows release test desktops)"
known_releases="Debian 12 (bookworm), Debian 13 (trixie), Debian forky (testing)"

# The libFuzzer run-time that goes with the clang the release has (libclang-rt-N-dev for
# clang N): the installed clang's, else the one apt would install, else the release's own.
clang_runtime_package() {
  local major=
  if command -v clang >/dev/null 2>&1; then
    major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' |
      head -n1)
  fi
  if [[ -z $major ]]; then
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' |
      head -n1)
  fi
  if [[ -z $major ]]; then
    case $(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}") in
      12) major=14 ;;
      13) major=19 ;;
      *) major=14 ;;
    esac
  fi
  echo "libclang-rt-$major-dev"
}

# The desktops the end-to-end suites (ctest label wayland) run the program on, and what they
# drive and look at it with.
desktop_sessions() {
  # input and screenshots on X displays
  echo xdotool x11-utils imagemagick
  # the desktop integration and the portal hot key; the accessibility bus, over which the
  # tests read the program as a screen reader does
  echo dbus appstream desktop-file-utils at-spi2-core
  # a real Wayland desktop (KWin with the desktop portal) and a client of its
  # fake-input protocol
  echo kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qt6-wayland \
    plasma-wayland-protocols libwayland-dev pkg-config
  # a real GNOME desktop: GNOME Shell headless with XWayland, the settings daemon that runs
  # custom shortcuts, and the settings store both read
  echo gnome-shell gnome-settings-daemon xwayland dconf-service dconf-gsettings-backend \
    libglib2.0-bin
  # the faces that scripts/fonts.conf gives the tests, besides IPAexGothic
  echo fonts-dejavu-core fonts-ipaexfont-gothic
}

profile_packages() {
  case $1 in
    linux)
      # Qt's Wayland plugin, so that the program runs as a Wayland client on a Wayland
      # desktop without XWayland; GIO, through which it keeps a GNOME custom shortcut; a
      # Japanese font, since every text the program shows is Japanese.
      echo g++ cmake ninja-build pkg-config qt6-base-dev libx11-dev libglib2.0-dev qt6-wayland \
        fonts-ipaexfont-gothic
      ;;
    windows)
      # Wine shows Japanese only under a generated ja_JP locale (locales has its sources) and
      # with Japanese fonts standing in for the Windows faces (scripts/wine-prefix.sh). The
      # Windows build tree also holds the tests, built from GoogleTest's sources.
      echo cmake ninja-build g++-mingw-w64-x86-64 wine wine64 fonts-wine \
        fonts-ipaexfont-gothic fonts-ipafont-gothic locales googletest
      ;;
    release)
      profile_packages linux
      profile_packages windows
      # dpkg-shlibdeps, which works out the package's library dependencies; Python writes
      # the reproducible zip
      echo dpkg-dev python3
      ;;
    test)
      profile_packages release
      # native unit tests, fuzzing (libFuzzer comes with clang) and the format check
      echo googletest libgtest-dev libgmock-dev clang "$(clang_runtime_package)" clang-format
      # virtual X displays, a window manager; XTest for the benchmark's own clicks
      echo xvfb xauth openbox libxtst-dev
      desktop_sessions
      # the Debian package's checks
      echo lintian
      # the Debian roots of the desktop suites on Debian 13 and forky, and their saved copies
      echo debootstrap zstd
      ;;
    desktops)
      profile_packages linux
      echo googletest libgtest-dev libgmock-dev
      desktop_sessions
      # GNOME's own portal back end, whose global shortcuts (GNOME 48 and later) the user
      # grants in a dialog of GNOME's settings program; a compiler cache, kept between runs
      echo xdg-desktop-portal-gnome gnome-control-center ccache
      ;;
    *)
      echo "unknown profile: $1" >&2
      echo "$usage" >&2
      exit 2
      ;;
  esac
}

# One package a line, each once, in first-seen order.
list_profile() {
  local words
  words=$(profile_packages "$1")
  tr -s ' \n' '\n' <<<"$words" | awk 'NF && !seen[$0]++'
}

if [[ ${1:-} == --list ]]; then
  [[ $# -eq 2 ]] || { echo "$usage" >&2; exit 2; }
  list_profile "$2"
  exit 0
fi
[[ $# -le 1 && ${1:-} != -* ]] || { echo "$usage" >&2; exit 2; }
profile=${1:-test}
packages=$(list_profile "$profile")

# Testing has no version number yet, only its name.
release=$(. /etc/os-release 2>/dev/null && echo "${ID:-}:${VERSION_ID:-${VERSION_CODENAME:-}}") ||
  release=
case $release in
  debian:12 | debian:13 | debian:forky) ;;
  *) echo "note: the package names are those of $known_releases; this is ${release:-unknown}" >&2 ;;
esac

# A package whose triggers are still pending (another installation is under way, or was cut
# short) is unpacked and configured, and so as good as installed.
missing=()
while read -r p; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case $status in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
    *) missing+=("$p") ;;
  esac
done <<<"$packages"

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing for '$profile': ${missing[*]}"
# No questions (a time zone, a keyboard): sudo drops DEBIAN_FRONTEND from the environment, so
# it is given on apt's own command line.
apt_cmd=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [[ $(id -u) -ne 0 ]]; then apt_cmd=(sudo "${apt_cmd[@]}"); fi

# Another apt or dpkg (an unattended upgrade, a second script) holds its locks for a while;
# wait for it instead of failing. apt waits for the dpkg lock itself when asked to, but not
# for the package lists' lock, so a refused lock is also retried here.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_waiting() {
  local status said=
  while true; do
    set +e
    "${apt_cmd[@]}" -o DPkg::Lock::Timeout=600 "$@" 2>&1 | tee "$log" |
      grep --line-buffered -v 'Could not get lock\|Unable to lock'
    status=${PIPESTATUS[0]}
    set -e
    if ((status != 0)) && grep -q 'Could not get lock' "$log"; then
      [[ -n $said ]] || echo "apt is busy; waiting for it to finish"
      said=1
      sleep 5
      continue
    fi
    return "$status"
  done
}

apt_waiting update -q
apt_waiting install -y -q --no-install-recommends "${missing[@]}"
