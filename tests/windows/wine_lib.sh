# Sourced by the Windows tests: the programs of build/windows/'s zip, unpacked into the test's
# scratch folder and run in Wine with a prefix of its own there, on an X server of the test's
# own. Exits 77 (skipped) where Wine or the Windows build is missing.
# Usage: source wine_lib.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

zip_of() { find "$1/windows" -maxdepth 1 -name 'zantor-*-win64.zip' 2>/dev/null | head -n1 || true; }
ZIP=$(zip_of "$(cd "$1" && pwd)")
if [ -z "$ZIP" ]; then
  echo "SKIP: no Windows build (make windows)"
  exit 77
fi
for tool in wine wineserver wineboot; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (bash scripts/deps.sh windows)"; exit 77; }
done
# Debian's wine runs 64-bit programs with wine64.
if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null; then
  echo "SKIP: no wine64 (bash scripts/deps.sh windows)"
  exit 77
fi

source "$2/tests/support/window_lib.sh" "$1" "$2"

export WINEPREFIX=$WORK/prefix
# Wine links the prefix's Desktop, Pictures and the rest into the home folder and writes menu
# entries there: a home of the test's own keeps the user's untouched.
export HOME=$WORK/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_PICTURES_DIR
mkdir -p "$HOME"
export WINEDEBUG=-all
# No .NET or browser engine to offer to download at the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's own processes outlive the program; the prefix's server takes them down.
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT

# The Windows path of a file here: Wine's Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# wine_boot: makes the prefix, which takes Wine some seconds the first time, then unpacks the
# zip; ZIPPED is the unpacked folder, C the prefix's drive C:.
wine_boot() {
  wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$WORK/wineboot.log")"
  C=$WINEPREFIX/drive_c
  [ -d "$C" ] || fail "the Wine prefix has no drive C:"
  (cd "$WORK" && python3 -m zipfile -e "$ZIP" unpacked)
  ZIPPED=$WORK/unpacked
  [ -f "$ZIPPED/zantor.exe" ] || fail "the zip holds no zantor.exe at its root"
}

# game_window: WIN is the game's window, if it has one yet; fails the test if the game ended.
game_window() {
  WIN=$(xdotool search --name '^ZANTOR$' 2>/dev/null | head -n1) || true
  [ -n "$WIN" ] && return 0
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start: $(cat "$WORK/game.err")"
  return 1
}

# wine_game DIR [VAR=VALUE...]: the game's zantor.exe (or ZANTOR.EXE) in DIR, started from
# DIR as Explorer starts it; sets GAME_PID and WIN and gives the window the keyboard focus.
wine_game() {
  local dir=$1 exe
  shift
  exe=$(cd "$dir" && ls | grep -ix zantor.exe | head -n1)
  (cd "$dir" && exec env "$@" wine "./$exe") >"$WORK/game.out" 2>"$WORK/game.err" &
  GAME_PID=$!
  # A program's first start in a prefix can take Wine many seconds on a busy machine.
  await 60 game_window || fail "no window appeared"
  focus "$WIN"
}
