#!/usr/bin/env bash
# Builds and installs the native Linux program: the binary, its desktop entry, the icons in
# the hicolor theme, the AppStream metainfo and the manual page. The list of what it put in
# place (scripts/install-tree.sh) stays in PREFIX/share/hayamiru/installed-files, for
# scripts/uninstall-linux.sh.
#   bash scripts/install-linux.sh [PREFIX]      (default ~/.local; /usr/local needs root)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
prefix=${1:-$HOME/.local}
bash scripts/install-deps.sh linux
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j"$(nproc)" --target hayamiru
bash scripts/install-tree.sh "$root/build/linux-release" "$prefix" --strip
echo "installed into $prefix (start it from the desktop's menu, or run $prefix/bin/hayamiru)"
echo "to remove it again: bash scripts/uninstall-linux.sh${1:+ $prefix}"
