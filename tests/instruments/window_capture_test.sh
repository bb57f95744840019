#!/usr/bin/env bash
# The window's capture tools as a player uses them: PrintScreen saves the screen in the pictures
# folder as two PNGs, and a second press a second pair, while the game never sees the key; a
# session recorded with ZANTOR_RECORD replays in the headless runner step for step, to the same
# last picture, with each key at the tick it went into the keyboard buffer; without ZANTOR_TIME
# it starts with the clock of its start, and a game killed outright leaves it whole; one that
# cannot be written is said once and the game plays on.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
CHECK=(/usr/bin/python3 "$SOURCE/tests/instruments/capture_check.py")

SEED=946728006
start_x 1280x1024
# The pictures folder as xdg-user-dirs names it, in a home of the test's own; it is made on the
# first screenshot.
mkdir -p "$WORK/home" "$WORK/config"
# shellcheck disable=SC2016
echo 'XDG_PICTURES_DIR="$HOME/My \"Pictures\""' >"$WORK/config/user-dirs.dirs"
PICTURES="$WORK/home/My \"Pictures\""
start_game HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" ZANTOR_TIME=$SEED \
  ZANTOR_RECORD="$WORK/session.keys" ZANTOR_STEP_LOG="$WORK/steps.log" SDL_AUDIODRIVER=dummy

# ---- Screenshots, at the title menu: two presses, two pairs, the screen unchanged ------------
frame title "" --time $SEED --screen-raw "$WORK/title.raw"
keys Print
keys Print
"${CHECK[@]}" shots "$PICTURES" "$WORK/title.raw" 2 || fail "the screenshots are not right"
capture title
shows title
grep -q . "$WORK/game.err" && grep -q "screenshot saved as" "$WORK/game.err" ||
  fail "the game did not say where the screenshots went: $(cat "$WORK/game.err")"

# ---- A recorded game: the menus, moves while the enemies fall, then the game plays out ------
keys Return Return
keys Right Right Right Left k shift+k m Caps_Lock m Caps_Lock
keys Right Right Left Left Right

# The recording so far, replayed, plays the game to its game-over prompt: that is where the
# window's game stops too, since no keys follow.
frame replay "$(cat "$WORK/session.keys")" --trace "$WORK/replay.trace"
end=$(sed -n 's/^ended: waiting for a key at tick //p' "$WORK/replay.headless")
[ -n "$end" ] || fail "the replay did not reach the game-over prompt: $(tail -1 "$WORK/replay.headless")"
[ "$end" -lt 2000 ] || fail "the recorded game lasts $end ticks, longer than this test waits"
last_step=$(tail -n1 "$WORK/replay.trace" | sed 's/^{"tick":\([0-9]*\),.*/\1/')
echo "recorded game: last step at tick $last_step, game-over prompt at tick $end"

# Sign: the window has made the same last step; then its picture settles on the prompt.
for _ in $(seq $((end * 20 / 18 + 200))); do
  awk -v t="$last_step" '$1 == "copy" && $3 >= t { found = 1 } END { exit !found }' \
    "$WORK/steps.log" && break
  sleep 0.05
done
settled=
for _ in $(seq 20); do
  capture gameover
  cp "$WORK/replay-frame.png" "$WORK/gameover-frame.png"
  if "${TOOL[@]}" picture "$WORK/gameover.png" "$WORK/gameover-frame.png" 2>/dev/null; then
    settled=1
    break
  fi
  sleep 0.25
done
[ -n "$settled" ] || shows gameover

# Every key went into the buffer at the tick it is written down at, in the same order.
grep '^key ' "$WORK/steps.log" | awk '{ print $3 }' >"$WORK/key.ticks"
awk '$1 ~ /^[0-9]+$/ && $2 != "stall" { for (i = 2; i <= NF; ++i) print $1 }' \
  "$WORK/session.keys" >"$WORK/recorded.ticks"
diff "$WORK/key.ticks" "$WORK/recorded.ticks" >/dev/null ||
  fail "keys went in at other ticks than recorded: $(diff "$WORK/key.ticks" "$WORK/recorded.ticks" | head)"
# The 15 keys the game was given (Shift and Caps Lock give none), the first two the Enters:
# PrintScreen gave the game nothing.
[ "$(wc -l <"$WORK/recorded.ticks")" = 15 ] ||
  fail "$(wc -l <"$WORK/recorded.ticks") keys recorded, not 15: $(cat "$WORK/session.keys")"
head -n1 "$WORK/session.keys" | grep -qx "time $SEED" || fail "the recording does not start with the time"
grep -v '^time\| stall ' "$WORK/session.keys" | head -n1 | grep -q ' Enter$' ||
  fail "the first key recorded is not the first Enter: $(cat "$WORK/session.keys")"

# N ends the game; the whole recording replays to the same end.
keys n
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "the game ended with status $GAME_STATUS"
frame whole "$(cat "$WORK/session.keys")"
grep -q '^ended: quit at tick' "$WORK/whole.headless" ||
  fail "the whole recording does not end the game: $(tail -1 "$WORK/whole.headless")"

# ---- Without ZANTOR_TIME the recording gives the clock the session started at; a game killed
# outright leaves its recording whole up to then -------------------------------------------
before=$(date +%s)
start_game ZANTOR_RECORD="$WORK/free.keys" SDL_AUDIODRIVER=dummy HOME="$WORK/home"
after=$(date +%s)
keys Down
capture exit
kill -KILL "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=
read -r word seconds <"$WORK/free.keys"
[ "$word" = time ] && [ "$seconds" -ge "$before" ] && [ "$seconds" -le "$after" ] ||
  fail "the recording starts '$word $seconds', not the time between $before and $after"
grep -q '^[0-9]* Down$' "$WORK/free.keys" || fail "the killed game's recording lost its key"
frame exit "$(cat "$WORK/free.keys")"
shows exit

# ---- A recording that cannot be written: said once on stderr, and the game plays on, to its
# own status; a FIFO that nobody reads is said at once rather than waited for ---------------
mkfifo "$WORK/unread.fifo"
for record in /dev/full "$WORK/unread.fifo"; do
  start_game ZANTOR_RECORD="$record" SDL_AUDIODRIVER=dummy HOME="$WORK/home"
  keys Return Return Right Left
  keys Escape
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "recording into $record, the game ended with status $GAME_STATUS"
  [ "$(grep -c "^zantor: cannot write $record: " "$WORK/game.err")" = 1 ] ||
    fail "recording into $record, stderr says: $(cat "$WORK/game.err")"
  echo "recording into $record: $(cat "$WORK/game.err")"
done
[ -p "$WORK/unread.fifo" ] || fail "the FIFO is gone"

echo "recorded:"; cat "$WORK/session.keys"
echo "PASS"
