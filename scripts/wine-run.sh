#!/usr/bin/env bash
# Runs one Windows program under Wine, in the prefix and display that wine-session.sh set up.
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
