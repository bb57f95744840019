#!/usr/bin/env bash
# The window game's volume in its real sound, captured with SDL's file-writing audio driver:
# --volume 0 is silence to the last sample and --volume 50 half the level of --volume 100,
# the tune played alike; F8 mutes and unmutes, and muting and pausing are independent: a
# game unmuted while paused stays silent until it resumes, and one resumed while muted too.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
RATE=48000
/usr/bin/python3 -c 'import numpy' || { echo "needs python3-numpy (bash scripts/deps.sh test)"; exit 1; }

# play VOLUME CAPTURE: the game in its title menu at that volume for 3.5 s, its sound into
# CAPTURE. One at a time: a window that opens takes the focus, and a game without it pauses.
play() {
  (cd "$BUILD/run" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$2" "$BUILD/zantor" \
    --volume "$1") 2>>"$WORK/game.err" &
  GAME_PID=$!
  sleep 3.5
  kill -TERM "$GAME_PID"
  wait "$GAME_PID" || fail "the game ended with status $?: $(cat "$WORK/game.err")"
  GAME_PID=
}

start_x
play 0 "$WORK/silent.raw"
play 50 "$WORK/half.raw"
play 100 "$WORK/loud.raw"

/usr/bin/python3 - "$WORK" "$RATE" <<'PY' || fail "the volume does not scale the sound"
import sys
import numpy as np
work, rate = sys.argv[1], int(sys.argv[2])
read = lambda name: np.fromfile(f"{work}/{name}.raw", dtype="<i2").astype(float)[: 3 * rate]
silent, half, loud = read("silent"), read("half"), read("loud")
assert len(silent) == len(half) == len(loud) == 3 * rate, "less than 3 s of sound captured"
assert not silent.any(), f"at 0 the sound reaches {abs(silent).max():.0f}"
# The loudest stretch of each: the same tune, so the same peaks.
peak = lambda x: np.percentile(abs(x), 99.9)
ratio = peak(half) / peak(loud)
print(f"peak at 100: {peak(loud):.0f} of 32767; at 50: {ratio:.4f} of that")
assert 0.25 * 32767 * 0.95 < peak(loud) < 32767, "the full level is not the tune's"
assert abs(ratio - 0.5) < 0.01, f"50 gives {ratio:.4f} of the level"
PY

# Mute and pause, one after the other. The times are counted from just before the start; the
# capture begins a little later, as the audio device opens, so each stretch is checked from
# 0.15 s after its key to 0.15 s before the next one less half a second.
t0=$(date +%s%N)
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/mute.raw"
at() { # SECONDS since t0
  local left=$(($(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }') * 1000000 - ($(date +%s%N) - t0)))
  [ "$left" -gt 0 ] && sleep "$(awk -v n="$left" 'BEGIN { print n / 1e9 }')"
  return 0
}
at 2.5 && xdotool key F8    # muted
at 4.5 && xdotool key Pause # muted and paused
at 6.5 && xdotool key F8    # paused, no longer muted
at 8.5 && xdotool key Pause # playing
at 10.5 && xdotool key Pause # paused
at 11.5 && xdotool key F8   # paused and muted
at 12.5 && xdotool key Pause # playing, muted
at 14 && xdotool key F8     # playing
at 15.5
kill -TERM "$GAME_PID"
wait "$GAME_PID" || fail "the game ended with status $?: $(cat "$WORK/game.err")"
GAME_PID=

/usr/bin/python3 - "$WORK/mute.raw" "$RATE" <<'PY' || fail "mute and pause do not hold apart"
import sys
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<i2").astype(float)
rate = int(sys.argv[2])
keys = [0.5, 2.5, 4.5, 6.5, 8.5, 10.5, 11.5, 12.5, 14, 15.5]
states = [(True, "before F8"), (False, "muted"), (False, "muted and paused"),
          (False, "unmuted while paused"), (True, "resumed"), (False, "paused"),
          (False, "muted while paused"), (False, "resumed while muted"), (True, "unmuted")]
for (a, b), (sounding, what) in zip(zip(keys, keys[1:]), states):
    part = x[int((a + 0.15) * rate): int((b - 0.65) * rate)]
    assert len(part) > 0, f"the capture ends before {what}"
    loudest = abs(part).max()
    print(f"{what:22} {a + 0.15:5.2f} to {b - 0.65:5.2f} s: peak {loudest:.0f}")
    # The tune rests a few ticks at most: a stretch that sounds has loud sound in it.
    assert (loudest > 0.2 * 32767) if sounding else loudest == 0, what
PY
echo "PASS"
