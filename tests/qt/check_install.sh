#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a package would, and checks the desktop
# integration there:  check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/hayamiru"
test -s "$prefix/share/man/man1/hayamiru.1"
desktop-file-validate "$prefix/share/applications/$id.desktop"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ "$(identify -format '%w %h %[channels]' "$icon")" == "$size $size srgba" ]] ||
    { echo "bad icon $icon: $(identify "$icon")" >&2; exit 1; }
done
# The metainfo, the desktop entry it launches and the icons, checked together.
appstreamcli validate-tree --no-net --strict "$prefix"
echo "installed and valid"
