#!/usr/bin/env bash
# Builds Hayamiru and starts it. On Linux the Windows program runs under Wine on your display;
# `--native` starts the native Linux front end instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

if [[ "${1:-}" == "--native" ]]; then
  cmake -S "$root" -B "$root/build/native-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHAYAMIRU_BUILD_QT=ON -DHAYAMIRU_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build/native-release" -j"$jobs" --target hayamiru
  exec "$root/build/native-release/app/qt/hayamiru"
fi

cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$root/build/windows" -j"$jobs" --target Hayamiru
exe="$root/build/windows/app/win32/Hayamiru.exe"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat <<MSG
Built $exe.
There is no display here. To run it headless and look at it:
  xvfb-run -a -s "-screen 0 1024x768x24" wine "$exe"
or on Windows, copy Hayamiru.exe anywhere and start it.
MSG
  exit 0
fi

export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$exe"
