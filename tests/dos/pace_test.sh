#!/usr/bin/env bash
# At DOSBox's default speed for a program like the game, cycles=fixed 3000 (about a 286 of the
# game's day), ZANTOR.EXE makes one game step for every tick through the heaviest play the keys
# can bring: HARD, up to five large enemies falling at once, the player going left and right
# for 452 ticks, 24.8 seconds. The test build counts the steps and the ticks itself; the field
# it shows at the end is the runner's for the same keys.
source "$(dirname "$0")/dos_lib.sh"
keys=$SOURCE/tests/dos/pace_keys.txt
stop_after=4

mkdir -p "$WORK/pace/BIN"
cp "$BUILD/run/BIN/BG.PCX" "$WORK/pace/BIN/"
cp "$BUILD/dos/probe/ZANTOR.EXE" "$WORK/pace/"
# The runner's key script as it is, and the stop 4 ticks after its last key.
cp "$keys" "$WORK/pace/PROBE.TXT"
echo "$stop_after" >"$WORK/pace/STOP.TXT"
dos_conf pace "mount c $WORK/pace
c:
zantor.exe"
sed -i 's/^cycles=fixed 20000$/cycles=fixed 3000/' "$WORK/pace.conf"
grep -q '^cycles=fixed 3000$' "$WORK/pace.conf" || fail "the session is not at 3000 cycles"
dos_start pace
dos_wait_all

[ -f "$WORK/pace/STEPS.TXT" ] || fail "the test build wrote no step counts: $(tail -3 "$WORK/pace.log")"
read -r steps ticks late stop_tick < <(tr -d '\r' <"$WORK/pace/STEPS.TXT")
# The keys steer clear of the enemies of one game, so the test build's clock is the script's.
t=$(tr -d '\r\n' <"$WORK/pace/TIME.TXT")
[ "$t" = "$(sed -n '1s/^time //p' "$keys")" ] || fail "the test build's clock read $t, not the script's"

# The runner's clock stands at 0 until HARD is taken, so its ticks are the keys' offsets.
play_ticks=$(($(sed -n 's/^+\([0-9]*\) .*/\1/p' "$keys" | paste -sd+) + stop_after))
[ "$steps" -ge 364 ] || fail "only $steps steps in a row (a game over?): twenty seconds are 364"
[ "$steps" -eq "$ticks" ] && [ "$late" -eq 0 ] ||
  fail "$steps steps in $ticks ticks, $late of them not on the tick after the one before"
[ "$steps" -eq $((play_ticks - 1)) ] ||
  fail "$steps steps, where the runner makes $((play_ticks - 1)) for these keys"

"$BUILD/zantor-headless" --dir "$BUILD/run" --font "$WORK/pace/FONT.BIN" \
  --keys "$keys" --ticks "$play_ticks" --screen-raw "$WORK/runner.raw" >/dev/null
if ! cmp -s "$WORK/pace/STOP.RAW" "$WORK/runner.raw"; then
  fail "the field after $steps steps: $(cmp -l "$WORK/pace/STOP.RAW" "$WORK/runner.raw" | wc -l) of 64000 pixels differ from the runner's"
fi
echo "ok: at 3000 cycles $steps steps in $ticks ticks, each on its tick, ending on the runner's field"
