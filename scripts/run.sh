#!/usr/bin/env bash
# Builds Hayamiru and starts it on your display: on Linux the native program (Qt), with
# `--windows` the Windows program under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

no_display() {
  cat <<MSG
Built $1.
There is no display here (DISPLAY and WAYLAND_DISPLAY are unset). To run it headless:
  $2
MSG
}

if [[ "${1:-}" == "--windows" ]]; then
  cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$root/build/windows" -j"$jobs" --target Hayamiru
  exe="$root/build/windows/app/win32/Hayamiru.exe"
  if [[ -z "${DISPLAY:-}" ]]; then
    no_display "$exe" "xvfb-run -a -s '-screen 0 1024x768x24' wine '$exe'"
    exit 0
  fi
  export WINEDEBUG=${WINEDEBUG:--all}
  exec wine "$exe"
fi

cmake -S "$root" -B "$root/build/linux-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHAYAMIRU_BUILD_QT=ON -DHAYAMIRU_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/linux-release" -j"$jobs" --target hayamiru
program="$root/build/linux-release/app/qt/hayamiru"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  no_display "$program" "xvfb-run -a -s '-screen 0 1024x768x24' '$program'"
  exit 0
fi
exec "$program"
