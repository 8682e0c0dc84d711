#!/usr/bin/env bash
# Renders resources/hayamiru.svg into the Windows icon (ten sizes, 16 to 256 pixels) and the
# PNGs the Linux desktop uses. The results are checked in; run this after editing the SVG.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sizes=(16 20 24 32 40 48 64 96 128 256)
pngs=()
for s in "${sizes[@]}"; do
  rsvg-convert -w "$s" -h "$s" "$root/resources/hayamiru.svg" -o "$tmp/$s.png"
  pngs+=("$tmp/$s.png")
done
convert "${pngs[@]}" "$root/resources/hayamiru.ico"
identify "$root/resources/hayamiru.ico"
