#!/usr/bin/env bash
# `hayamiru --toggle` against the real program on the session bus: with no copy running it
# says so and fails; the running copy serves the interface the installed file declares, at
# its path under the desktop id, and every call, the command's and a plain Toggle, reaches it.
#   check_toggle_command.sh PROGRAM APP_ID INTERFACE_XML
# Run on a private X display (with_xvfb.sh) with a session bus of its own (dbus-run-session).
set -euo pipefail
program=$1
app_id=$2
interface_xml=$3
path=/io/github/hayamiru/Hayamiru
source "$(dirname "${BASH_SOURCE[0]}")/started_program.sh"
fail() { echo "FAILED: $*" >&2; [[ ! -e $work/log ]] || { echo "program's log:" >&2; cat "$work/log" >&2; }; exit 1; }

toggle() {
  status=0
  env -u WAYLAND_DISPLAY "$program" --toggle >"$work/out" 2>"$work/err" || status=$?
}

toggle
[[ $status -eq 1 ]] || fail "--toggle with no program running exited $status"
grep -qF '起動中の Hayamiru が見つかりません。' "$work/err" || fail "--toggle did not say no program runs: $(cat "$work/err")"

mkdir -p "$work/config"
env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=xcb HAYAMIRU_HOTKEY_LOG=1 \
  XDG_CONFIG_HOME="$work/config" "$program" </dev/null 2>"$work/log" &
pid=$!
gdbus wait --session --timeout 60 "$app_id" || fail "the program never took $app_id on the bus"

# What the program serves is what the file declares: the same methods with the same arguments.
gdbus introspect --session --dest "$app_id" --object-path "$path" --xml >"$work/served.xml"
python3 - "$interface_xml" "$work/served.xml" <<'PY' || fail "the served interface is not the declared one"
import sys
import xml.etree.ElementTree as tree

def methods(file):
    node = tree.parse(file).getroot()
    interface = node.find("interface[@name='io.github.hayamiru.Hayamiru']")
    if interface is None:
        sys.exit(f"{file}: no io.github.hayamiru.Hayamiru")
    return {
        method.get("name"): [(arg.get("name"), arg.get("type"), arg.get("direction", "in"))
                             for arg in method.findall("arg")]
        for method in interface.findall("method")
    } | {"signals": [s.get("name") for s in interface.findall("signal")],
         "properties": [p.get("name") for p in interface.findall("property")]}

declared, served = methods(sys.argv[1]), methods(sys.argv[2])
print("declared:", declared)
if declared != served:
    sys.exit(f"served: {served}")
PY

received() { grep -c 'toggle command received' "$work/log" || true; }
toggle
[[ $status -eq 0 ]] || fail "--toggle exited $status: $(cat "$work/err")"
[[ ! -s "$work/err" && ! -s "$work/out" ]] || fail "--toggle wrote: $(cat "$work/out" "$work/err")"
# The call returns once the program has handled it, so the log line is written by then.
[[ $(received) -eq 1 ]] || fail "the program did not receive --toggle"
gdbus call --session --dest "$app_id" --object-path "$path" \
  --method io.github.hayamiru.Hayamiru.Toggle >/dev/null || fail "Toggle failed"
[[ $(received) -eq 2 ]] || fail "the program did not receive Toggle"
# A call of another signature is refused and not taken for a press.
if gdbus call --session --dest "$app_id" --object-path "$path" \
  --method io.github.hayamiru.Hayamiru.ToggleStartedAt "'soon'" >/dev/null 2>&1; then
  fail "ToggleStartedAt took a string"
fi
[[ $(received) -eq 2 ]] || fail "a call of the wrong signature toggled"
echo "--toggle and the interface as declared reach the running program"
