#!/usr/bin/env bash
# Every test of Hayamiru: installs what is missing, then checks the C++ files' format, runs
# the native suite (core, the program on the in-memory toolkit, the Linux front end; under
# AddressSanitizer and UndefinedBehaviorSanitizer), short fuzzing runs, the Windows program's
# suite under Wine in a virtual X display that it starts and stops itself, and builds both
# release files twice to see that they come out byte for byte the same; last, in a Debian 13
# root and then in a Debian forky (testing) root (each made with debootstrap the first time,
# then kept in build/roots), it builds the Linux program with that release's compiler and Qt
# and runs its desktop suites on GNOME 48 and Plasma 6.3, then on GNOME 50 and Plasma 6.7.
# Each stage runs even when an earlier one failed; the end says which failed and with what
# first error (each stage's whole output is in build/test-reports/STAGE.log), which stage did
# not run and why (forky's packages cannot always be installed together while it is in a
# transition: that is the archive's state, not a failure), which Windows tests needed a second
# run, and which tests were skipped and why. Fonts, look, locale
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
not_run=()
# What a stage's command exits with when it could not run at all, for a reason outside the
# program and this machine.
not_run_status=75
# stage LOG_NAME TITLE COMMAND...: runs the command, its output also into LOG_NAME.log.
stage() {
  local log="$1.log" name=$2 status=0
  shift 2
  echo "== $name"
  "$@" 2>&1 | tee "$reports/$log" || status=$?
  if ((status == not_run_status)); then
    not_run+=("$log=$name")
  elif ((status != 0)); then
    failed+=("$log=$name")
  fi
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

# The desktop suites again on a Debian release, with its compiler, Qt and desktops, in a root
# of their own made with debootstrap; the root, with its packages, is made once and kept in
# build/roots (scripts/test-in-fresh-root.sh). The working tree is built as it is, changes not
# committed included.  desktops_in_root SUITE NAME [OPTION...]
desktops_in_root() {
  local suite=$1 name=$2
  shift 2
  bash scripts/test-in-fresh-root.sh --suite "$suite" --profile desktops --saved build/roots \
    --tree --out "$reports" "$@" -- bash -c 'bash scripts/test-desktops.sh "$1" ~/build ~/out' \
    _ "$name"
}
# The current release: its packages must install.
debian13() {
  desktops_in_root trixie debian13
}
# Testing, with the desktops that come next: while a transition leaves its packages unable to
# be installed together, the stage says apt's reason and counts as not run.
forky() {
  desktops_in_root forky forky --uninstallable "$not_run_status"
}

stage format "format" bash scripts/check-format.sh
stage native "native build and tests" native
stage fuzz "fuzz targets, briefly from their starting corpora" fuzz
stage windows "Windows build and tests under Wine" windows
stage release "release files, built twice" release_files
stage debian13 "Debian 13: GCC 14, Qt 6.8, GNOME 48 and Plasma 6.3" debian13
stage forky "Debian forky: GCC 16, Qt 6.11, GNOME 50 and Plasma 6.7" forky

summary=("$reports" "${failed[@]}")
((${#not_run[@]} == 0)) || summary+=(--not-run "${not_run[@]}")
/usr/bin/python3 scripts/test-summary.py "${summary[@]}"
if ((${#failed[@]} > 0)); then
  exit 1
fi
if ((${#not_run[@]} > 0)); then
  echo "all that ran passed"
else
  echo "all passed"
fi
