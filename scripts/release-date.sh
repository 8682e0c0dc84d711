# The time stamp that every file of a release carries, sourced by the packaging scripts: the
# commit's date, so that building the same commit twice gives the same bytes. An exported
# SOURCE_DATE_EPOCH wins; outside a git checkout it must be given.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  if ! SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    echo "not a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
