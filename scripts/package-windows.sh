#!/usr/bin/env bash
# Builds the Windows portable release: build/dist/Hayamiru-1.40-win64.zip with Hayamiru.exe
# and a short Japanese read-me (use, and where the settings file lives).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$root/build/windows" -j"$(nproc)" --target Hayamiru

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Hayamiru-1.40"
cp "$root/build/windows/app/win32/Hayamiru.exe" "$stage/Hayamiru-1.40/"
cp "$root/packaging/windows/readme-ja.txt" "$stage/Hayamiru-1.40/お読みください.txt"
mkdir -p "$root/build/dist"
zip="$root/build/dist/Hayamiru-1.40-win64.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip Hayamiru-1.40)
echo "$zip"
