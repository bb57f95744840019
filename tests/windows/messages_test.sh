#!/usr/bin/env bash
# What zantor.exe says, where a Windows player sees it. Through a console, --help and
# --version print there, and the help names only what Windows has (the settings file in
# %APPDATA%, WASAPI and no PulseAudio, no FIFOs). Started from the desktop, with no console, what stops
# or spoils the start comes in a message box, and is in the game's log in %LOCALAPPDATA%: an
# argument it does not take (a file dropped on the exe), and a folder without BIN\BG.PCX,
# named with the folder tried, after which the game plays on without its picture.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"

start_x 1280x1024
wine_boot
version=$(basename "$ZIP" | sed 's/^zantor-\(.*\)-win64\.zip$/\1/')

# ---- Through a console -------------------------------------------------------------------
# Each case: the arguments, then a line the output must have, then a text it must not have.
help_cases=(
  "--version|zantor $version|Usage"
  "--help|  --replay FILE    play a recorded game (a key script, as ZANTOR_RECORD|FIFO"
  "--help|  C:\\users\\$(id -un)\\AppData\\Roaming\\zantor\\zantor.conf|XDG_CONFIG_HOME"
  "--help|  ZANTOR_TEST_PAD=FILE   a virtual game controller driven by lines appended|FRAMES[,MS]"
  "--help|                         FRAMES samples, or into WASAPI with DELAY ms of margin|PulseAudio"
)
for c in "${help_cases[@]}"; do
  IFS='|' read -r args want unwanted <<<"$c"
  (cd "$ZIPPED" && wine cmd /c "zantor.exe $args") >"$WORK/console.out" 2>"$WORK/console.err" ||
    fail "zantor.exe $args through cmd ended with status $?: $(cat "$WORK/console.err")"
  tr -d '\r' <"$WORK/console.out" >"$WORK/console.txt"
  grep -qxF -- "$want" "$WORK/console.txt" ||
    fail "zantor.exe $args printed no line \"$want\":"$'\n'"$(cat "$WORK/console.txt")"
  ! grep -qF -- "$unwanted" "$WORK/console.txt" ||
    fail "zantor.exe $args speaks of $unwanted, which Windows has not"
done

# ---- From the desktop ----------------------------------------------------------------------
LOGFILE=$C/users/$(id -un)/AppData/Local/zantor/zantor.log
# box: WIN is a message box of the game's, a window of its title but not its size, shown.
box() {
  local w
  for w in $(xdotool search --name '^ZANTOR$' 2>/dev/null); do
    WIN=$w
    xwininfo -id "$WIN" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    case "$(window_size 2>/dev/null)" in x | 960x720) continue ;; esac
    return 0
  done
  return 1
}
no_window() { ! xdotool search --name '^ZANTOR' >/dev/null 2>&1; }

# desktop_case FOLDER WANTED_LOG_LINE ARGUMENT...: zantor.exe started as Explorer starts it,
# in FOLDER; a box must come, and the log must have the line.
desktop_case() {
  local dir=$1 want=$2
  shift 2
  rm -f "$LOGFILE"
  (cd "$dir" && wine start /unix "$dir/zantor.exe" "$@") >/dev/null 2>&1
  await 30 box || fail "no message box for zantor.exe $* in $dir"
  grep -qF -- "$want" "$LOGFILE" 2>/dev/null ||
    fail "the log does not say \"$want\": $(cat "$LOGFILE" 2>/dev/null)"
  "${TOOL[@]}" close "$WIN"
}

# An argument it does not take: the box, and the game ends.
desktop_case "$ZIPPED" "zantor: unexpected argument notes.txt" notes.txt
await 10 no_window || fail "the game went on after an argument it does not take"

# No BIN\BG.PCX in the folder it is started in: the box names the file it tried, and the game
# plays on, without its picture, till its window is closed.
mkdir "$WORK/elsewhere"
cp "$ZIPPED/zantor.exe" "$WORK/elsewhere/"
desktop_case "$WORK/elsewhere" "zantor: cannot read $(windows_path "$WORK/elsewhere")\\BIN\\BG.PCX"
game_is() { WIN=$(xdotool search --name '^ZANTOR$' 2>/dev/null | head -n1) && [ -n "$WIN" ] &&
  [ "$(window_size)" = 960x720 ]; }
await 10 game_is || fail "the game did not play on after the box"
"${TOOL[@]}" close "$WIN"
await 10 no_window || fail "the game's window stayed after it was closed"
echo "PASS"
