#!/usr/bin/env bash
# The installed program's command line as a shell user meets it, with no display at all:
#   check_command_line.sh PROGRAM MAN_PAGE VERSION
# --help and --version answer on standard output with exit 0, also after the toolkit's
# options; an unknown option gets a short usage on standard error and exit 2; the manual page documents every option --help lists.
set -euo pipefail
program=$1
man_page=$2
version=$3
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() { echo "FAILED: $*" >&2; echo "stdout:" >&2; cat "$out" >&2; echo "stderr:" >&2; cat "$err" >&2; exit 1; }

run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err" || status=$?
}

run --version
[[ $status -eq 0 ]] || fail "--version exited $status"
[[ "$(cat "$out")" == "hayamiru $version" ]] || fail "--version printed the wrong line"
[[ ! -s "$err" ]] || fail "--version wrote to standard error"

run --help
[[ $status -eq 0 ]] || fail "--help exited $status"
grep -q '^使い方: hayamiru ' "$out" || fail "--help has no usage line"
[[ ! -s "$err" ]] || fail "--help wrote to standard error"
options=$(grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' "$out" | sed 's/^[ ,]*//' | sort -u)
[[ -n $options ]] || fail "--help lists no options"
for option in $options; do
  # groff writes a minus as \-
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$man_page" ||
    fail "the manual page does not document $option"
done

# A session manager restores the program with its own argument; Qt takes it, and the program
# still answers what it is asked.
run -session 10d5e2c0a7b2 --version
[[ $status -eq 0 ]] || fail "-session ID --version exited $status"
[[ "$(cat "$out")" == "hayamiru $version" ]] || fail "-session ID --version printed the wrong line"

run --no-such-option
[[ $status -eq 2 ]] || fail "an unknown option exited $status, not 2"
[[ ! -s "$out" ]] || fail "an unknown option wrote to standard output"
grep -qF -- "'--no-such-option'" "$err" || fail "the error does not name the option"
grep -q '^使い方: hayamiru ' "$err" || fail "no usage after the error"
echo "command line as documented: $(tr '\n' ' ' <<<"$options")"
