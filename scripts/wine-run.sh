#!/usr/bin/env bash
# Runs one Windows program under Wine, in the prefix and display that wine-session.sh set up.
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
# Outside a session Wine would run the tests in the user's own prefix (~/.wine or the
# environment's WINEPREFIX), making one there if there is none.
if [[ -z ${WINEPREFIX:-} ]] || ! wine_prefix_is_ours; then
  echo "wine-run: run this inside scripts/wine-session.sh, which provides the tests' own" \
    "Wine prefix (WINEPREFIX=${WINEPREFIX:-} is not one)" >&2
  exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
