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
# The session bus interface `hayamiru --toggle` calls, named for itself where D-Bus tools look.
cmp "$scripts/../ui/qt/dbus/$id.xml" "$prefix/share/dbus-1/interfaces/$id.xml"
echo "installed and valid"

# The user's data folder: the hidden entry a run from a build tree wrote goes, an entry of the
# user's own of that id stays. No session bus: the user's GNOME settings are not the test's.
data=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-data.XXXXXX")
trap 'rm -rf "$prefix" "$data"' EXIT
entry=$data/applications/$id.desktop
mkdir -p "$data/applications" "$data/empty-prefix"
uninstall() {
  XDG_DATA_HOME=$data DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
    bash "$scripts/uninstall-linux.sh" "$1"
}
printf '[Desktop Entry]\nType=Application\nName=Mine\nExec=/gone/hayamiru\n' >"$entry"
cp "$entry" "$data/mine"
uninstall "$data/empty-prefix" 2>/dev/null || true  # nothing installed there
cmp -s "$entry" "$data/mine" || { echo "the user's own entry was touched" >&2; exit 1; }
printf '[Desktop Entry]\nType=Application\nName=Hayamiru\nExec=/gone/hayamiru\nX-Hayamiru-Written-For=/gone/hayamiru\n' >"$entry"
uninstall "$prefix"
[[ ! -e $entry ]] || { echo "the entry a run from a build tree wrote stayed" >&2; exit 1; }
after=$(cd "$prefix" && find . | sort)
if [[ "$after" != "$before" ]]; then
  echo "the uninstallation left the prefix otherwise than it was; before and after:" >&2
  diff <(echo "$before") <(echo "$after") >&2
  exit 1
fi
echo "uninstalled, the prefix as before"
