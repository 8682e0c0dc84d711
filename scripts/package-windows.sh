#!/usr/bin/env bash
# Builds the Windows portable release, build/dist/Hayamiru-VERSION-win64.zip: one folder with
# Hayamiru.exe and the Japanese read-me お読みください.txt. The zip is reproducible: every
# entry carries the commit's time, the entries come in a fixed order, and nothing of the
# machine (owner, access times, time zone) goes in.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/release-date.sh
bash scripts/install-deps.sh release
version=$(cmake -P cmake/print-version.cmake)

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target Hayamiru

folder="Hayamiru-$version"
mkdir -p build/dist
zip="$root/build/dist/$folder-win64.zip"
rm -f "$zip"
# Names in the archive are UTF-8 and flagged so, which Windows' own extraction reads.
/usr/bin/python3 - "$zip" "$SOURCE_DATE_EPOCH" \
  "$folder/Hayamiru.exe=build/windows/app/win32/Hayamiru.exe" \
  "$folder/お読みください.txt=build/windows/packaging/readme-ja.txt" <<'PY'
import sys, time, zipfile
out, epoch, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
# A zip keeps local times in 2-second steps from 1980 on.
stamp = time.gmtime(max(epoch, 315532800))[:6]
with zipfile.ZipFile(out, "w") as archive:
    for entry in entries:
        name, path = entry.split("=", 1)
        info = zipfile.ZipInfo(name, date_time=stamp)
        info.create_system = 3  # Unix, so that the permissions below mean what they say
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(path, "rb") as source:
            archive.writestr(info, source.read(), compresslevel=9)
PY
sha256sum "$zip"
# The last line is the file, for scripts.
echo "$zip"
