#!/usr/bin/env bash
# Every test of Hayamiru: installs what is missing, then checks the C++ files' format, runs
# the native suite (core, the program on the in-memory toolkit, the Linux front end; under
# AddressSanitizer and UndefinedBehaviorSanitizer), short fuzzing runs, the Windows program's
# suite under Wine in a virtual X display that it starts and stops itself, and builds both
# release files twice to see that they come out byte for byte the same; last, in a Debian 13
# root (made with debootstrap the first time, then kept in build/roots), it builds the Linux
# program with that release's compiler and Qt and runs its desktop suites on GNOME 48 and
# Plasma 6. Each stage runs even when an earlier one failed; the end says which failed and
# with what first error (each stage's whole output is in build/test-reports/STAGE.log), which
# Windows tests needed a second run, and which tests were skipped and why. Fonts, look, locale
# and the user's folders are the test command's own (scripts/test-environment.sh), not the
# machine's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash scripts/install-deps.sh test
source scripts/test-environment.sh
fixed_test_environment "$root/build/test-home"

reports="$root/build/test-reports"
rm -rf "$reports"
mkdir -p "$reports"
failed=()
# stage LOG_NAME TITLE COMMAND...: runs the command, its output also into LOG_NAME.log.
stage() {
  local log="$1.log" name=$2
  shift 2
  echo "== $name"
  "$@" 2>&1 | tee "$reports/$log" || failed+=("$log=$name")
}

native() {
  cmake --preset native &&
    cmake --build --preset native -j"$jobs" &&
    ctest --preset native -j"$jobs" --output-junit "$reports/native.xml"
}

fuzz() {
  cmake --preset fuzz &&
    cmake --build --preset fuzz -j"$jobs" &&
    ctest --preset fuzz --output-junit "$reports/fuzz.xml"
}

# Wine now and then fails to start a program at all in a fresh prefix: the tests that fail
# run once more, and only a failure seen twice counts. The summary names those that needed
# the second run.
windows() {
  cmake --preset windows &&
    cmake --build --preset windows -j"$jobs" &&
    bash scripts/wine-session.sh bash -c '
      ctest --preset windows --output-junit "$1/windows.xml" && exit 0
      echo "== Windows tests that failed, once more"
      ctest --preset windows --rerun-failed --output-junit "$1/windows-rerun.xml"' _ "$reports"
}

# Each release file twice from the same commit: the second must equal the first.
release_files() {
  local zip deb
  zip=$(bash scripts/package-windows.sh | tail -n1) || return 1
  cp "$zip" "$reports/first.zip"
  zip=$(bash scripts/package-windows.sh | tail -n1) || return 1
  cmp "$reports/first.zip" "$zip" || { echo "the zip differs when built twice" >&2; return 1; }
  deb=$(bash scripts/package-linux.sh | tail -n1) || return 1
  cp "$deb" "$reports/first.deb"
  deb=$(bash scripts/package-linux.sh | tail -n1) || return 1
  cmp "$reports/first.deb" "$deb" || { echo "the .deb differs when built twice" >&2; return 1; }
  sha256sum "$zip" "$deb"
  echo "lintian:"
  lintian --info "$deb"
}

# The desktop suites again on the current Debian release, with its compiler, Qt and desktops,
# in a Debian 13 root of their own made with debootstrap; the root, with its packages, is made
# once and kept in build/roots (scripts/test-in-fresh-root.sh). The working tree is built as
# it is, changes not committed included.
debian13() {
  bash scripts/test-in-fresh-root.sh --suite trixie --profile desktops --saved build/roots \
    --tree --out "$reports" -- bash -c 'bash scripts/test-desktops.sh debian13 ~/build ~/out'
}

stage format "format" bash scripts/check-format.sh
stage native "native build and tests" native
stage fuzz "fuzz targets, briefly from their starting corpora" fuzz
stage windows "Windows build and tests under Wine" windows
stage release "release files, built twice" release_files
stage debian13 "Debian 13: GCC 14, Qt 6.8, GNOME 48 and Plasma 6" debian13

/usr/bin/python3 scripts/test-summary.py "$reports" "${failed[@]}"
if ((${#failed[@]} > 0)); then
  exit 1
fi
echo "all passed"
