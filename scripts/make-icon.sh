#!/usr/bin/env bash
# Renders resources/hayamiru.svg into the Windows icon (ten sizes, 16 to 256 pixels) and the
# PNGs the Linux desktop uses (resources/png). The results are checked in; run this after editing the SVG.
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
# Every size goes in as a compressed PNG, which Windows reads since Vista; this keeps the
# icon (and so the exe) small.
python3 - "$root/resources/hayamiru.ico" "${pngs[@]}" <<'PY'
import struct, sys
out, paths = sys.argv[1], sys.argv[2:]
images = [open(p, "rb").read() for p in paths]
offset = 6 + 16 * len(images)
header = struct.pack("<HHH", 0, 1, len(images))
entries = b""
for data in images:
    width, height = struct.unpack(">II", data[16:24])
    entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(out, "wb").write(header + entries + b"".join(images))
PY
identify "$root/resources/hayamiru.ico"
# The Linux desktop's theme sizes, also the running program's window icon there.
mkdir -p "$root/resources/png"
for s in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" "$root/resources/hayamiru.svg" -o "$root/resources/png/$s.png"
done
