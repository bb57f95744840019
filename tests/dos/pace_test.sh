#!/usr/bin/env bash
# At DOSBox's default speed for a program like the game, cycles=fixed 3000 (about a 286 of the
# game's day), ZANTOR.EXE makes one game step for every tick through the heaviest play the keys
# can bring: HARD, up to five large enemies falling at once, the player going left and right
# for 452 ticks, 24.8 seconds. The test build counts the steps and the ticks itself, and the
# overruns: a step, or a new game's start, still running when the next tick came, which the
# step counts miss (the step after one starts late, on the next tick's count). The field it
# shows at the end is the runner's for the same keys. So it is at 1900 cycles too, where the
# test build once handed a key over in the middle of a tick, the frame it writes at a wait
# having taken it past the tick's edge, and the game started a tick late.
source "$(dirname "$0")/dos_lib.sh"
source "$(dirname "$0")/pace_lib.sh"

speeds=(3000 1900)
for cycles in "${speeds[@]}"; do pace_start "pace$cycles" "$cycles"; done
dos_wait_all
play_ticks=$(pace_ticks)
"$BUILD/zantor-headless" --dir "$BUILD/run" --font "$WORK/pace3000/FONT.BIN" \
  --keys "$PACE_KEYS" --ticks "$play_ticks" --screen-raw "$WORK/runner.raw" >/dev/null

for cycles in "${speeds[@]}"; do
  read -r steps ticks late stop_tick overruns < <(pace_counts "pace$cycles")
  # The keys steer clear of the enemies of one game, so the test build's clock is the script's.
  t=$(tr -d '\r\n' <"$WORK/pace$cycles/TIME.TXT")
  [ "$t" = "$(sed -n '1s/^time //p' "$PACE_KEYS")" ] ||
    fail "at $cycles cycles the test build's clock read $t, not the script's"
  [ "$steps" -ge 364 ] ||
    fail "at $cycles cycles only $steps steps in a row (a game over?): twenty seconds are 364"
  [ "$steps" -eq "$ticks" ] && [ "$late" -eq 0 ] ||
    fail "at $cycles cycles $steps steps in $ticks ticks, $late of them not on the tick after the one before"
  [ "$overruns" -eq 0 ] ||
    fail "at $cycles cycles $overruns overruns: a step or the game's start still running when the next tick came"
  [ "$steps" -eq $((play_ticks - 1)) ] ||
    fail "at $cycles cycles $steps steps, where the runner makes $((play_ticks - 1)) for these keys"
  if ! cmp -s "$WORK/pace$cycles/STOP.RAW" "$WORK/runner.raw"; then
    fail "at $cycles cycles the field after $steps steps: $({ cmp -l "$WORK/pace$cycles/STOP.RAW" "$WORK/runner.raw" || true; } | wc -l) of 64000 pixels differ from the runner's"
  fi
  echo "ok: at $cycles cycles $steps steps in $ticks ticks, each on its tick, none overrunning it, ending on the runner's field (stop at tick $stop_tick)"
done
