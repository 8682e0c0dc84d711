#!/usr/bin/env bash
# Builds the Debian package of the Linux program, build/dist/hayamiru_VERSION-1_amd64.deb:
# the stripped binary, the desktop entry, the icons, the metainfo, the manual page and the
# session bus interface where Debian keeps them, the licence and a changelog. Its dependencies are the libraries the
# binary links (worked out by dpkg-shlibdeps), Qt's Wayland plugin and a Japanese font.
# The package is reproducible: every file carries the commit's time, the archive's order is
# fixed, and owners are root.
# Environment: DEBFULLNAME and DEBEMAIL name the maintainer (default: the commit's author).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/release-date.sh
bash scripts/install-deps.sh release
version=$(cmake -P cmake/print-version.cmake)
deb_version="$version-1"

cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j"$(nproc)" --target hayamiru

work="$root/build/deb"
stage="$work/hayamiru"
rm -rf "$work"
mkdir -p "$stage/DEBIAN"
DESTDIR="$stage" cmake --install build/linux-release --prefix /usr >/dev/null

# As Debian's own tools strip: the symbols and the compiler's notes go, the build id stays.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/bin/hayamiru"
gzip -9n "$stage/usr/share/man/man1/hayamiru.1"

doc="$stage/usr/share/doc/hayamiru"
mkdir -p "$doc"
if [[ -n ${DEBEMAIL:-} ]]; then
  maintainer="${DEBFULLNAME:-The Hayamiru developers} <$DEBEMAIL>"
else
  maintainer=$(git log -1 --format='%an <%ae>')
fi
# The licence in Debian's machine-readable form, from LICENSE itself.
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Hayamiru"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE | head -n1)"
  echo "License: MIT"
  echo
  echo "License: MIT"
  sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
{
  echo "hayamiru ($deb_version) unstable; urgency=medium"
  echo
  echo "  * Hayamiru $version."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.Debian.gz"

# The package is not for Debian's archive, so there is no bug that asks for it to close.
mkdir -p "$stage/usr/share/lintian/overrides"
echo "hayamiru: initial-upload-closes-no-bugs" >"$stage/usr/share/lintian/overrides/hayamiru"

# Libraries the binary links, from the packages that provide them.
mkdir -p "$work/shlibs/debian"
printf 'Source: hayamiru\n\nPackage: hayamiru\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$stage/usr/bin/hayamiru" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[[ -n $shlibs ]] || { echo "dpkg-shlibdeps found no libraries" >&2; exit 1; }

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/hayamiru"

installed_size=$(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s|@DEB_VERSION@|$deb_version|" -e "s|@MAINTAINER@|$maintainer|" \
  -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s|@SHLIBS@|$shlibs|" \
  packaging/debian/control.in >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

mkdir -p build/dist
deb="$root/build/dist/hayamiru_${deb_version}_amd64.deb"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
sha256sum "$deb"
# The last line is the file, for scripts.
echo "$deb"
