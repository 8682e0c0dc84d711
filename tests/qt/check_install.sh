#!/usr/bin/env bash
# Installs the build into a temporary prefix as scripts/install-linux.sh does, checks the
# desktop integration there, then uninstalls it with scripts/uninstall-linux.sh and checks
# that the prefix is as it was before:  check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

# What another program put there before: folders the installation shares, and stays in.
mkdir -p "$prefix/share/applications" "$prefix/share/icons/hicolor/48x48/apps" "$prefix/bin"
touch "$prefix/share/applications/other.desktop" "$prefix/share/icons/hicolor/48x48/apps/other.png"
before=$(cd "$prefix" && find . | sort)

bash "$scripts/install-tree.sh" "$build" "$prefix" >/dev/null
test -x "$prefix/bin/hayamiru"
test -s "$prefix/share/man/man1/hayamiru.1"
desktop-file-validate "$prefix/share/applications/$id.desktop"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  # ImageMagick 7 (Debian 13) follows the channels with their count ("srgba 4.0").
  read -r width height channels _ < <(identify -format '%w %h %[channels]\n' "$icon")
  [[ "$width $height $channels" == "$size $size srgba" ]] ||
    { echo "bad icon $icon: $(identify "$icon")" >&2; exit 1; }
done
# The metainfo, the desktop entry it launches and the icons, checked together.
appstreamcli validate-tree --no-net --strict "$prefix"
echo "installed and valid"

bash "$scripts/uninstall-linux.sh" "$prefix"
after=$(cd "$prefix" && find . | sort)
if [[ "$after" != "$before" ]]; then
  echo "the uninstallation left the prefix otherwise than it was; before and after:" >&2
  diff <(echo "$before") <(echo "$after") >&2
  exit 1
fi
echo "uninstalled, the prefix as before"
