# The Wine set-up shared by the tests' session (wine-session.sh) and the run command
# (run.sh --windows), so that the program looks the same in both: sourced, not run.
#
#   source scripts/wine-prefix.sh
#   wine_environment DIR   exports the environment for the prefix DIR/wine-prefix: WINEPREFIX,
#                          LOCPATH, LANG, WINEDEBUG, WINEDLLOVERRIDES, FONTCONFIG_FILE
#   prepare_wine_prefix    makes the Japanese locale and the prefix, once; later calls reuse
#                          them. The caller holds the prefix's lock (wine_lock_prefix).
#   wine_lock_prefix       takes the prefix's lock on descriptor 9, waiting for another user
#
# The prefix is always one of ours: a WINEPREFIX in the caller's environment names the user's
# own prefix (games, other programs), which these scripts neither use nor touch. A prefix is
# remade by emptying it, and only a folder that carries the mark left at its making is ever
# emptied: anything else at that place is reported and left as it is.

wine_prefix_log() { echo "wine prefix: $*" >&2; }

wine_prefix_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_environment() {
  local dir
  mkdir -p "$1"
  dir=$(cd "$1" && pwd)
  if [[ -n ${WINEPREFIX:-} && $WINEPREFIX != "$dir/wine-prefix" ]]; then
    wine_prefix_log "leaving WINEPREFIX=$WINEPREFIX alone; using $dir/wine-prefix"
  fi
  export WINEPREFIX=$dir/wine-prefix
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko, whose installers would ask on screen, and no menu entries for the
  # prefix's programs in the user's desktop menu.
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
  # Wine shows Japanese only under a Japanese locale, generated into the folder.
  export LOCPATH="$dir/locale"
  export LANG=ja_JP.UTF-8
  unset LC_ALL LANGUAGE
  # Wine finds the machine's fonts through fontconfig and falls back to them for characters
  # its own faces lack: only the fonts of scripts/fonts.conf, so that the program's text,
  # window sizes and memory are the same on every machine (a CJK family that a machine
  # happens to have would otherwise be chosen, and be loaded whole).
  export FONTCONFIG_FILE="$wine_prefix_scripts/fonts.conf"
  unset FONTCONFIG_PATH FONTCONFIG_SYSROOT
}

wine_lock_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  if ! flock -n 9; then
    wine_prefix_log "waiting for another user of $WINEPREFIX"
    flock 9
  fi
}

# Written first into a prefix these scripts make, and kept while it is remade. A prefix made
# before the mark existed carries only the ready mark, which was likewise written only into
# prefixes made here.
wine_prefix_made_mark=.hayamiru-prefix-made
wine_prefix_ready_mark=.hayamiru-prefix-ready

wine_prefix_is_ours() {
  [[ -d $WINEPREFIX && ! -L $WINEPREFIX ]] &&
    [[ -f $WINEPREFIX/$wine_prefix_made_mark || -f $WINEPREFIX/$wine_prefix_ready_mark ]]
}

# An empty prefix of ours, made or emptied now; fails, touching nothing, where the place holds
# something these scripts did not make.
wine_prefix_fresh() {
  if [[ -e $WINEPREFIX || -L $WINEPREFIX ]]; then
    if ! wine_prefix_is_ours; then
      wine_prefix_log "$WINEPREFIX was not made by these scripts, so it is left as it is;" \
        "move it away or set HAYAMIRU_WINE_DIR to another folder"
      return 1
    fi
    echo "Wine prefix made by Hayamiru's scripts" >"$WINEPREFIX/$wine_prefix_made_mark"
    find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name "$wine_prefix_made_mark" \
      -exec rm -rf -- {} +
  else
    mkdir -p "$WINEPREFIX"
    echo "Wine prefix made by Hayamiru's scripts" >"$WINEPREFIX/$wine_prefix_made_mark"
  fi
}

prepare_wine_prefix() {
  if [[ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]]; then
    mkdir -p "$LOCPATH"
    # localedef exits 1 for mere warnings about the locale source; the file check decides.
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 || true
    if [[ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]]; then
      wine_prefix_log "could not generate the ja_JP.UTF-8 locale"
      return 1
    fi
  fi

  # Wine remembers the fonts it saw when the prefix was made, so the fonts go in first; a
  # prefix is reused only when this function finished setting it up, with the same set-up
  # (this file and the fonts' configuration) as now.
  local ready_mark="$WINEPREFIX/$wine_prefix_ready_mark" setup
  setup=$(cat "${BASH_SOURCE[0]}" "$FONTCONFIG_FILE" | sha256sum)
  if wine_prefix_is_ours && [[ -f "$ready_mark" &&
    -f "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" && $(cat "$ready_mark") == "$setup" ]]; then
    return 0
  fi
  wine_prefix_fresh || return 1
  wine_prefix_log "creating $WINEPREFIX"
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # Without a display Wine makes the prefix without its "configuration is being updated"
  # window, which would otherwise flash up on the user's desktop.
  env -u DISPLAY -u WAYLAND_DISPLAY wineboot -i >/dev/null 2>&1 </dev/null 9>&-
  # Japanese faces the program asks for, and which Wine does not have: the proportional ones
  # (whose kana are narrower than an em, so that the bold 「スタート」 fits its button as with
  # Meiryo UI) drawn with IPAPGothic, the fixed-pitch one with IPAGothic.
  local reg_file="$WINEPREFIX/hayamiru-prefix.reg"
  {
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    local face
    for face in "Meiryo UI" "MS UI Gothic" "MS PGothic"; do
      printf '"%s"="IPAPGothic"\r\n' "$face"
    done
    printf '"MS Gothic"="IPAGothic"\r\n'
    # A crashing program must not wait for someone to close a crash dialog.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n'
    printf '"ShowCrashDialog"=dword:00000000\r\n'
  } >"$reg_file"
  env -u DISPLAY -u WAYLAND_DISPLAY wine regedit /S "Z:${reg_file//\//\\}" \
    >/dev/null 2>&1 </dev/null 9>&-
  # Ends Wine's services and the server, which saves the registry, without its idle wait.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  echo "$setup" >"$ready_mark"
}
