#!/usr/bin/env bash
# The Linux program's desktop suites (ctest label wayland) on the desktops this machine has:
# builds the program and those suites as the native preset does (sanitizers, warnings as
# errors) in BUILD_DIR, outside the checkout, which may be read-only, and runs them in the test
# command's fixed environment. REPORTS_DIR gets the JUnit report, NAME.xml, and the suites'
# screenshots, NAME-screenshots/. The test command runs it in its Debian 13 and forky roots
# (scripts/test-in-fresh-root.sh); the packages it needs are the desktops profile's.
#
#   bash scripts/test-desktops.sh NAME BUILD_DIR REPORTS_DIR
set -euo pipefail
(($# == 3)) || { echo "usage: $0 NAME BUILD_DIR REPORTS_DIR" >&2; exit 2; }
name=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$2" "$3"
build=$(cd "$2" && pwd)
reports=$(cd "$3" && pwd)
jobs=$(nproc)
source "$root/scripts/test-environment.sh"
fixed_test_environment "$build/test-home"

echo "== $(. /etc/os-release && echo "$PRETTY_NAME"): $(g++ --version | head -n1)," \
  "Qt $(pkg-config --modversion Qt6Core)"
since=$SECONDS
took() {
  echo "== $1 took $((SECONDS - since)) s"
  since=$SECONDS
}

(cd "$root" && cmake --preset native -B "$build")
# What the suites run: the programs their commands name in the build folder, which depend on
# everything else they start.
targets=$(ctest --test-dir "$build" -N -V -L wayland |
  sed -n 's/^[0-9]*: Test command: //p' | grep -o "$build/[^\" ]*" | sed "s|^$build/||" |
  sort -u)
[[ -n $targets ]] || { echo "no tests labelled wayland in this build" >&2; exit 1; }
# shellcheck disable=SC2086 # one target a word
cmake --build "$build" -j"$jobs" --target $targets
took "building"

# Only this run's screenshots: the build folder may be an earlier run's.
find "$build" -type d -name screenshots -prune -exec rm -rf {} +
status=0
ctest --test-dir "$build" -L wayland --no-tests=error -j"$jobs" --output-on-failure \
  --output-junit "$reports/$name.xml" || status=$?
took "the suites"
while read -r shots; do
  mkdir -p "$reports/$name-screenshots"
  cp -R "$shots/." "$reports/$name-screenshots/"
done < <(find "$build" -type d -name screenshots)
exit "$status"
