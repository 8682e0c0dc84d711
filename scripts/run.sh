#!/usr/bin/env bash
# Builds Hayamiru and starts it on your display: on Linux the native program (Qt); with
# `--windows` the Windows program under Wine, in a Wine prefix of its own under
# build/run-windows/ that is set up with the Japanese locale and fonts as the tests' is.
# Installs only the packages that the chosen program needs (scripts/install-deps.sh).
#   bash scripts/run.sh [--windows]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)

case ${1:-} in
  "") profile=linux ;;
  --windows) profile=windows ;;
  *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
esac
(($# <= 1)) || { echo "usage: $0 [--windows]" >&2; exit 2; }

bash scripts/install-deps.sh "$profile"

no_display() {
  cat <<MSG
Built $1.
There is no display here (DISPLAY and WAYLAND_DISPLAY are unset). To run it headless, in a
virtual X display (xvfb-run comes with the package xvfb):
  xvfb-run -a -s '-screen 0 1024x768x24' bash scripts/run.sh ${2:-}
MSG
}

if [[ $profile == windows ]]; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j"$jobs" --target Hayamiru
  exe="$root/build/windows/app/win32/Hayamiru.exe"
  if [[ -z "${DISPLAY:-}" ]]; then
    no_display "$exe" --windows
    exit 0
  fi
  source scripts/wine-prefix.sh
  wine_environment "$root/build/run-windows"
  wine_lock_prefix
  prepare_wine_prefix
  exec 9>&-
  echo "Starting $exe under Wine (prefix $WINEPREFIX)"
  exec wine "$exe"
fi

cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j"$jobs" --target hayamiru
program="$root/build/linux-release/app/qt/hayamiru"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  no_display "$program"
  exit 0
fi
exec "$program"
