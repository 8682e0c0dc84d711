#!/usr/bin/env bash
# Builds and installs the native Linux program: the binary, its desktop entry, the icon in
# the hicolor theme and the AppStream metainfo.
#   bash scripts/install-linux.sh [PREFIX]      (default ~/.local; /usr/local needs root)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${1:-$HOME/.local}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/linux-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHAYAMIRU_BUILD_QT=ON -DHAYAMIRU_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/linux-release" -j"$(nproc)" --target hayamiru
cmake --install "$root/build/linux-release" --prefix "$prefix"
echo "installed into $prefix (start it from the desktop's menu, or run $prefix/bin/hayamiru)"
