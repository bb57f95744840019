#!/usr/bin/env bash
# The game in DOSBox draws what the headless runner draws for the same keys, pixel for pixel:
# the title menu, the difficulty menu, the field after moves in play and the game-over banner.
# The game's test build takes its keys from PROBE.TXT and writes the frame memory at each
# wait for a key and at the script's stop, and the ROM font it draws with, which the runner
# then draws with too (--font). The font stays in this test's temporary folder.
source "$(dirname "$0")/dos_lib.sh"

# session NAME KEY_SCRIPT [STOP]: the test build in its own C: with the game's image, playing
# the runner's key script, and ending STOP ticks after its last line where one is given.
session() {
  mkdir -p "$WORK/$1/BIN"
  cp "$BUILD/run/BIN/BG.PCX" "$WORK/$1/BIN/"
  cp "$BUILD/dos/probe/ZANTOR.EXE" "$WORK/$1/"
  printf '%s\n' "$2" >"$WORK/$1/PROBE.TXT"
  [ -z "${3:-}" ] || echo "$3" >"$WORK/$1/STOP.TXT"
  dos_conf "$1" "mount c $WORK/$1
c:
zantor.exe"
  dos_start "$1"
}
# EASY; Left twice and Right once, then 30 ticks of play.
play_keys='wait Enter
wait Enter
+20 Left
+5 Left
+3 Right'
session play "$play_keys" 30
# HARD, no keys: the enemies take the lives one by one; n at the banner ends the game.
over_keys='wait Enter
wait Down Down Enter'
session over "$over_keys
wait n"
dos_wait_all

font=$WORK/play/FONT.BIN
[ -f "$font" ] || fail "the test build wrote no font: $(tail -3 "$WORK/play.log")"
cmp -s "$font" "$WORK/over/FONT.BIN" || fail "the two sessions read different fonts"

# DOS's clock, taken as UTC, starts at the host's: DOSBox's BIOS takes the held host time at
# boot and runs on in emulated time, so the game reads DOS_TIME or a second or two after it,
# by how long DOSBox took to reach the program. The runner is given that reading.
time_of() {
  local t
  t=$(tr -d '\r\n' <"$WORK/$1/TIME.TXT")
  [ "$t" -ge "$DOS_TIME" ] && [ "$t" -le $((DOS_TIME + 3)) ] ||
    fail "$1: the DOS clock read $t seconds since 1970, not $DOS_TIME or just after"
  echo "$t"
}
play_time=$(time_of play)
over_time=$(time_of over)

# same_screen DOS_RAW WHAT KEY_SCRIPT [RUNNER_OPTIONS...]
same_screen() {
  local dos=$1 what=$2 keys=$3
  shift 3
  [ -f "$dos" ] || fail "$what: DOSBox wrote no $(basename "$dos")"
  printf '%s\n' "$keys" >"$WORK/keys.txt"
  "$BUILD/zantor-headless" --dir "$BUILD/run" --font "$font" \
    --keys "$WORK/keys.txt" --screen-raw "$WORK/runner.raw" "$@" >/dev/null
  if ! cmp -s "$dos" "$WORK/runner.raw"; then
    local differing
    differing=$(cmp -l "$dos" "$WORK/runner.raw" | wc -l || true)
    fail "$what: $differing of 64000 pixels differ from the runner's"
  fi
}
same_screen "$WORK/play/WAIT0.RAW" "title menu" '' --time "$play_time"
same_screen "$WORK/play/WAIT1.RAW" "difficulty menu" 'wait Enter' --time "$play_time"
same_screen "$WORK/play/STOP.RAW" "after moves in play" "$play_keys" --ticks 58 --time "$play_time"
same_screen "$WORK/over/WAIT2.RAW" "game-over banner" "$over_keys" --time "$over_time"
# The ROM font is not ours: with our own, the runner's title menu is another picture.
"$BUILD/zantor-headless" --dir "$BUILD/run" --screen-raw "$WORK/own-font.raw" >/dev/null
! cmp -s "$WORK/own-font.raw" "$WORK/play/WAIT0.RAW" || fail "DOSBox drew the title with our font"
[ ! -f "$WORK/over/WAIT3.RAW" ] || fail "N at the banner did not end the game"
echo "ok: DOSBox draws the runner's title menu, difficulty menu, play and game-over banner"
