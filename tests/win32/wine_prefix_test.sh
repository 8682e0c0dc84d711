#!/usr/bin/env bash
# The Wine sessions of the test and run commands keep to a prefix of their own: a user's
# WINEPREFIX in the environment, or a folder of the user's at the session's place, survives a
# session whole, and only a prefix the scripts made is ever remade. Runs real sessions
# (scripts/wine-session.sh) beside the one the tests run in.
#
# Usage: tests/win32/wine_prefix_test.sh
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hayamiru-prefix-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A folder as a user's own Wine prefix looks to the scripts: files of the user's, no marks.
make_user_folder() {
  mkdir -p "$1/drive_c/users/games"
  echo "saved game" >"$1/drive_c/users/games/save.dat"
  echo "WINE REGISTRY Version 2" >"$1/user.reg"
}

# Every file of the folder with its contents' checksum, to compare before and after.
folder_state() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

# A session kept in WINE_DIR, with the environment's WINEPREFIX (that of the session the
# tests run in) replaced by the given assignments; prints the WINEPREFIX its command saw.
#   run_session WINE_DIR [NAME=VALUE...]
run_session() {
  env -u WINEPREFIX "${@:2}" HAYAMIRU_WINE_DIR="$1" bash "$root/scripts/wine-session.sh" \
    bash -c 'echo "$WINEPREFIX"' </dev/null
}

# --- A WINEPREFIX of the user's in the environment ---------------------------------------
user_prefix="$work/home/.wine-games"
make_user_folder "$user_prefix"
before=$(folder_state "$user_prefix")
seen=$(run_session "$work/ours" WINEPREFIX="$user_prefix" 2>"$work/session.log")
status=$?
[[ $status == 0 ]] || fail "the session with the user's WINEPREFIX set ended with $status:
$(cat "$work/session.log")"
[[ $(folder_state "$user_prefix" 2>/dev/null) == "$before" ]] ||
  fail "the user's WINEPREFIX was changed or deleted by the session"
[[ $seen == "$work/ours/wine-prefix" ]] ||
  fail "the session's command ran in '$seen', not in the session's own prefix"
[[ -f "$work/ours/wine-prefix/system.reg" ]] || fail "the session made no prefix of its own"

# The tests' Wine runner, outside any session, refuses the user's prefix rather than running
# (and setting up Wine) there.
WINEPREFIX=$user_prefix timeout 120 bash "$root/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 </dev/null &&
  fail "wine-run.sh ran a program in the user's WINEPREFIX"
[[ $(folder_state "$user_prefix" 2>/dev/null) == "$before" ]] ||
  fail "wine-run.sh changed the user's WINEPREFIX"

# --- A folder of the user's where the session keeps its prefix ----------------------------
make_user_folder "$work/elsewhere/wine-prefix"
before=$(folder_state "$work/elsewhere/wine-prefix")
if run_session "$work/elsewhere" >/dev/null 2>"$work/session.log"; then
  fail "a session ran in a folder it did not make"
fi
[[ $(folder_state "$work/elsewhere/wine-prefix" 2>/dev/null) == "$before" ]] ||
  fail "the session emptied or changed a folder it did not make"
grep -q "not made by these scripts" "$work/session.log" ||
  fail "the session did not say why it stopped: $(cat "$work/session.log")"

# --- The session's own prefix, made with another set-up, is made afresh --------------------
echo "an older set-up" >"$work/ours/wine-prefix/.hayamiru-prefix-ready"
echo "left over" >"$work/ours/wine-prefix/drive_c/left-over.txt"
seen=$(run_session "$work/ours" 2>"$work/session.log")
status=$?
[[ $status == 0 && $seen == "$work/ours/wine-prefix" ]] ||
  fail "the session's own outdated prefix was not made afresh ($status):
$(cat "$work/session.log")"
[[ ! -e "$work/ours/wine-prefix/drive_c/left-over.txt" ]] ||
  fail "the outdated prefix was reused, not made afresh"
[[ -f "$work/ours/wine-prefix/system.reg" ]] || fail "the prefix made afresh is incomplete"

if ((failures > 0)); then
  exit 1
fi
echo "the user's prefixes and folders were left whole; the session's own was made afresh"
