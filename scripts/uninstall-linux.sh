#!/usr/bin/env bash
# Removes what scripts/install-linux.sh put in place under PREFIX, by the list it left there:
# its files, and the folders it made once they are empty. The settings file
# ($XDG_CONFIG_HOME/hayamiru/) is the user's and stays. Also removes, for the user running it,
# what a run of the program left outside itself: the GNOME custom shortcut of a run that was
# killed (only when no copy runs now, only the program's own path) and the hidden desktop entry
# a run from a build tree wrote (only an entry carrying the program's mark).
#   bash scripts/uninstall-linux.sh [PREFIX]    (default ~/.local)
set -euo pipefail
prefix=${1:-$HOME/.local}
prefix=${prefix%/}

app_id=io.github.hayamiru.Hayamiru
media_keys=org.gnome.settings-daemon.plugins.media-keys
own_shortcut=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/hayamiru/

remove_left_behind_shortcut() {
  command -v gsettings >/dev/null && command -v gdbus >/dev/null || return 0
  gsettings list-keys "$media_keys" >/dev/null 2>&1 || return 0
  local owner
  # The user's own bus only; none is started for the question.
  if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} && ! -S ${XDG_RUNTIME_DIR:-/nonexistent}/bus ]] ||
    ! owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$app_id" 2>/dev/null); then
    echo "no session bus: a GNOME shortcut a killed run left behind is removed at the next start" >&2
    return 0
  fi
  # A running copy removes its own shortcut when it ends.
  [[ $owner == "(true,)" ]] && return 0
  local list new
  list=$(gsettings get "$media_keys" custom-keybindings)
  new=$(printf '%s' "$list" | sed -e "s|'$own_shortcut', ||; s|, '$own_shortcut'||; s|'$own_shortcut'||")
  if [[ $new != "$list" ]]; then
    [[ $new == "[]" ]] && new="@as []"
    gsettings set "$media_keys" custom-keybindings "$new"
    echo "removed the GNOME shortcut a run of Hayamiru left behind"
  fi
  # Also the keys of an entry written but never listed; only keys that are set, so that dconf
  # is not written in vain.
  local key
  for key in name command binding; do
    if [[ $(gsettings get "$media_keys.custom-keybinding:$own_shortcut" "$key") != "''" ]]; then
      gsettings reset "$media_keys.custom-keybinding:$own_shortcut" "$key"
    fi
  done
}

remove_own_desktop_entry() {
  local entry=${XDG_DATA_HOME:-$HOME/.local/share}/applications/$app_id.desktop
  if [[ -f $entry ]] && grep -q '^X-Hayamiru-Written-For=' "$entry"; then
    rm -f -- "$entry"
    echo "removed $entry, written by a run from a build tree"
  fi
}

remove_left_behind_shortcut
remove_own_desktop_entry
record="$prefix/share/hayamiru/installed-files"
if [[ ! -f "$record" ]]; then
  echo "no Hayamiru installed by scripts/install-linux.sh in $prefix (no $record)" >&2
  exit 1
fi
removed=0
folders=()
while IFS= read -r file; do
  # Only files under the prefix: a damaged list must not reach anywhere else.
  case $file in
    */../* | */..) echo "skipped $file: not under $prefix" >&2; continue ;;
    "$prefix"/*) ;;
    *) echo "skipped $file: not under $prefix" >&2; continue ;;
  esac
  [[ $file == "$record" ]] && continue
  if [[ $file == */ ]]; then
    folders+=("${file%/}")
  elif [[ -f $file || -L $file ]]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
done <"$record"
rm -f -- "$record"
# Deepest first, so that a folder's own made folders are gone before it; a folder that holds
# something else now (another program's icon) stays. Lists of older installations name no
# folders: their own folder goes as before.
folders+=("$prefix/share/hayamiru")
while IFS= read -r folder; do
  rmdir -- "$folder" 2>/dev/null || true
done < <(printf '%s\n' "${folders[@]}" | sort -ru)
echo "removed $removed files from $prefix (your settings in ${XDG_CONFIG_HOME:-~/.config}/hayamiru/ stay)"
