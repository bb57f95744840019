#!/usr/bin/env bash
# What the window game costs and how well it keeps the tick, in one run: the CPU share of a
# game in the window (sleeping until the next tick or event) against the same loop spinning
# as on the PC, and, from the same seconds, the game with its X and sound servers against
# DOSBox idle at its prompt with its own; the steps per second against 1193182 / 65536, how late each
# step starts after its tick; the system calls of a wake, the reads of the display among them;
# a fullscreen 3840 x 2160 screen against a 960 x 720 window; the first picture and a key's
# way to the picture; and how many game steps a second the headless runner makes.
# Usage: bash bench/window_bench.sh [BUILD_DIR] [SECONDS]   (default build, 60 seconds)
# EARLIER_BUILD=DIR puts the system calls, the first picture and the keys' way beside those
# of another build (one of an earlier commit, say). Runs under X servers of its own (Xvfb, as
# the window tests); the sound goes as a player's does, the game's straight from its main
# thread and DOSBox's through its SDL, each into the null sink of a PulseAudio of its own,
# whose time is counted with its program's and also said apart (where PulseAudio cannot run,
# the sound goes to a file through SDL's disk driver, and the bench says so). DOSBox's part is
# left out where it is not installed.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/window_lib.sh" "${1:-$here/../build}" "$here/.."
source "$SOURCE/tests/support/pulse_lib.sh"
seconds=${2:-60}
spin_seconds=10
rounds=5
STOP_PIDS_OF="$STOP_PIDS_OF DOSBOX_PID DOSBOX_X_PID GAME_X_PID BIG_X_PID GAME_PULSE_PID"
STOP_PIDS_OF="$STOP_PIDS_OF DOSBOX_PULSE_PID"
DOSBOX_PID=
DOSBOX_X_PID=
GAME_X_PID=
BIG_X_PID=
GAME_PULSE_PID=
DOSBOX_PULSE_PID=

# The sound servers: one for the game, one for DOSBox, so that each one's time is its own.
# SOUND_ENV is what a program is started with to play into its server (or else into a file).
GAME_SOUND=()
DOSBOX_SOUND=()
sound_path="into a PulseAudio null sink"
if start_pulse pulse-game; then
  GAME_PULSE_PID=$PULSE_PID
  GAME_SOUND=(-u SDL_AUDIODRIVER PULSE_SERVER="$PULSE_SERVER")
  start_pulse pulse-dosbox || fail "a second PulseAudio did not start: $PULSE_WHY"
  DOSBOX_PULSE_PID=$PULSE_PID
  # DOSBox has SDL 1.2, whose driver is named pulse.
  DOSBOX_SOUND=(SDL_AUDIODRIVER=pulse PULSE_SERVER="$PULSE_SERVER")
  unset PULSE_SERVER
else
  sound_path="to a file through SDL's disk driver ($PULSE_WHY)"
  echo "No PulseAudio: the sound goes $sound_path"
fi

# sound_env NAME: the settings that send a game's sound where the bench has it go.
sound_env() {
  if [ -n "$GAME_PULSE_PID" ]; then
    SOUND_ENV=("${GAME_SOUND[@]}")
  else
    SOUND_ENV=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/$1.raw")
  fi
}

# stream_seen SERVER_DIR: waits (5 s at most) for a stream on that server, its one program's.
stream_seen() {
  for _ in $(seq 100); do
    PULSE_SERVER=unix:$WORK/$1/native pactl list short sink-inputs 2>/dev/null | grep -q . &&
      return 0
    sleep 0.05
  done
  return 1
}

# With the clock at this second the untouched game lasts 1166 ticks (64 seconds).
SEED=946728391
TICKS_PER_SECOND=18.2064819336

# cpu_ns PID...: the CPU time of those processes so far, all their threads, in nanoseconds
# (the scheduler's own count, finer than the clock ticks of /proc/PID/stat).
cpu_ns() {
  local total=0 pid file ns rest
  for pid in "$@"; do
    for file in /proc/"$pid"/task/*/schedstat; do
      read -r ns rest <"$file" 2>/dev/null && total=$((total + ns))
    done
  done
  echo "$total"
}

# play NAME BUILD [VAR=VALUE...]: starts BUILD's game, with the options in OPTIONS, in a game
# after Enter, Enter; the step log is $WORK/NAME.log.
OPTIONS=()
play() {
  local name=$1 build=$2
  shift 2
  sound_env "$name"
  (cd "$BUILD/run" && exec env "${SOUND_ENV[@]}" ZANTOR_TIME=$SEED \
    ZANTOR_STEP_LOG="$WORK/$name.log" "$@" "$build/zantor" ${OPTIONS[@]+"${OPTIONS[@]}"}) \
    2>"$WORK/game.err" &
  GAME_PID=$!
  await_window
  focus "$WIN"
  keys Return Return
}

stop_game() {
  kill -TERM "$GAME_PID"
  wait_game 5
}

# DOSBox at its prompt with its default settings, on an X server of its own.
if command -v dosbox >/dev/null; then
  start_x 1280x1024
  DOSBOX_X_PID=$XVFB_PID
  XVFB_PID=
  mkdir -p "$WORK/dosbox"
  [ -n "$DOSBOX_PULSE_PID" ] ||
    DOSBOX_SOUND=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/dosbox/sound.raw")
  (cd "$WORK/dosbox" && exec env HOME="$WORK/dosbox" "${DOSBOX_SOUND[@]}" dosbox -noconsole) \
    >"$WORK/dosbox.log" 2>&1 &
  DOSBOX_PID=$!
  for _ in $(seq 200); do
    xdotool search --name '^DOSBox' >/dev/null 2>&1 && break
    sleep 0.05
  done
  sleep 2
  [ -z "$DOSBOX_PULSE_PID" ] || stream_seen pulse-dosbox ||
    fail "DOSBox opened no stream on its sound server: $(tail -n 3 "$WORK/dosbox.log")"
fi

start_x 1280x1024
GAME_X_PID=$XVFB_PID
XVFB_PID=
echo "Playing for $seconds s, then $spin_seconds s spinning, in a 960 x 720 window on Xvfb..."
play sleeping "$BUILD"
[ -z "$GAME_PULSE_PID" ] || stream_seen pulse-game ||
  fail "the game opened no stream on its sound server: $(cat "$WORK/game.err")"
round=$((seconds / rounds))
: >"$WORK/rounds"
g0=$(cpu_ns "$GAME_PID")
t0=$(date +%s%N)
for r in $(seq "$rounds"); do
  a0=$(cpu_ns "$GAME_PID" "$GAME_X_PID")
  b0=$([ -n "$DOSBOX_PID" ] && cpu_ns "$DOSBOX_PID" "$DOSBOX_X_PID" || echo 0)
  p0=$(cpu_ns $GAME_PULSE_PID)
  q0=$(cpu_ns $DOSBOX_PULSE_PID)
  s0=$(date +%s%N)
  sleep "$round"
  a1=$(cpu_ns "$GAME_PID" "$GAME_X_PID")
  b1=$([ -n "$DOSBOX_PID" ] && cpu_ns "$DOSBOX_PID" "$DOSBOX_X_PID" || echo 0)
  p1=$(cpu_ns $GAME_PULSE_PID)
  q1=$(cpu_ns $DOSBOX_PULSE_PID)
  s1=$(date +%s%N)
  # Each line: the program and its X server, the same for DOSBox, the wall time, and the
  # time of each one's sound server.
  echo "$((a1 - a0)) $((b1 - b0)) $((s1 - s0)) $((p1 - p0)) $((q1 - q0))" >>"$WORK/rounds"
done
g1=$(cpu_ns "$GAME_PID")
t1=$(date +%s%N)
stop_game
sleeping=$(awk -v c=$((g1 - g0)) -v w=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / w }')
[ -n "$DOSBOX_PID" ] && { kill "$DOSBOX_PID"; wait "$DOSBOX_PID" 2>/dev/null || true; DOSBOX_PID=; }

play spinning "$BUILD" ZANTOR_SPIN=1
s0=$(cpu_ns "$GAME_PID")
t0=$(date +%s%N)
sleep "$spin_seconds"
s1=$(cpu_ns "$GAME_PID")
t1=$(date +%s%N)
stop_game
spinning=$(awk -v c=$((s1 - s0)) -v w=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / w }')

# syscalls NAME BUILD: the system calls of a wake while a game plays, traced for 6 s: all of
# the program's threads (the sound's among them), its main thread, and the reads of the
# display (recvmsg on the X connection).
syscalls() {
  local name=$1 build=$2
  play "$name-trace" "$build"
  sleep 1
  local main=$GAME_PID
  timeout -s INT 6 strace -f -qq -tt -o "$WORK/$name.strace" -p "$GAME_PID" 2>/dev/null || true
  stop_game
  # Lines read "PID HH:MM:SS.micro call(...": a call that blocked is counted where it began.
  awk -v main="$main" -v tps=$TICKS_PER_SECOND -v name="$name" '
    $3 == "<..." { next }
    { split($2, hms, ":"); t = hms[1] * 3600 + hms[2] * 60 + hms[3]
      if (!first) first = t; last = t
      call = $3; sub(/\(.*/, "", call)
      all++; if ($1 == main) { mine++; if (call == "recvmsg") reads++ } }
    END { wakes = (last - first) * tps
      printf "  %-22s %.1f system calls a wake, %.1f on the main thread, %.1f reads of the display\n",
        name, all / wakes, mine / wakes, reads / wakes }' "$WORK/$name.strace"
}
echo "Tracing the system calls..."
syscalls this "$BUILD" >"$WORK/syscalls"
[ -n "${EARLIER_BUILD:-}" ] && syscalls earlier "$(cd "$EARLIER_BUILD" && pwd)" >>"$WORK/syscalls"

# keys NAME BUILD: the title menu, Down pressed ten times: the first picture, and each key's
# way from the keyboard buffer to the picture showing it.
key_way() {
  local name=$1 build=$2
  sound_env "$name-keys"
  (cd "$BUILD/run" && exec env "${SOUND_ENV[@]}" ZANTOR_TIME=$SEED \
    ZANTOR_STEP_LOG="$WORK/$name-keys.log" "$build/zantor") 2>"$WORK/game.err" &
  GAME_PID=$!
  await_window
  focus "$WIN"
  for _ in $(seq 10); do xdotool key Down; sleep 0.27; done
  stop_game
  "${TOOL[@]}" key-show "$WORK/$name-keys.log" >"$WORK/$name.keyshow"
  printf '  %-22s first picture %s ms after start; key to picture %s ms (p50), %s ms (max)\n' \
    "$name" "$(sed -n 's/^first_show_ms //p' "$WORK/$name.keyshow")" \
    "$(sed -n 's/^key_to_show_p50_ms //p' "$WORK/$name.keyshow")" \
    "$(sed -n 's/^key_to_show_max_ms //p' "$WORK/$name.keyshow")"
}
key_way this "$BUILD" >"$WORK/keyway"
[ -n "${EARLIER_BUILD:-}" ] && key_way earlier "$(cd "$EARLIER_BUILD" && pwd)" >>"$WORK/keyway"

# A 3840 x 2160 screen under a window manager: a 960 x 720 window, then fullscreen.
kill "$GAME_X_PID"
wait "$GAME_X_PID" 2>/dev/null || true
GAME_X_PID=
start_x 3840x2160
BIG_X_PID=$XVFB_PID
start_wm
# big NAME OPTION PATH: the game and its X server in a game, scaled on PATH (cpu or gpu).
big() {
  local name=$1
  OPTIONS=("$2")
  play "$name" "$BUILD" ZANTOR_VIDEO="$3"
  OPTIONS=()
  sleep 1
  local a0 a1 w0 w1
  a0=$(cpu_ns "$GAME_PID" "$BIG_X_PID")
  w0=$(date +%s%N)
  sleep 10
  a1=$(cpu_ns "$GAME_PID" "$BIG_X_PID")
  w1=$(date +%s%N)
  stop_game
  awk -v c=$((a1 - a0)) -v w=$((w1 - w0)) 'BEGIN { printf "%.3f", 100 * c / w }'
}
echo "A 960 x 720 window and fullscreen on a 3840 x 2160 screen, 10 s each, for each path..."
big_window=$(big big-window --window cpu)
big_full=$(big big-full --fullscreen cpu)
gpu_window=$(big gpu-window --window gpu)
gpu_full=$(big gpu-full --fullscreen gpu)
gpu_renderer=$(sed -n 's/^video //p' "$WORK/gpu-window.log")

"${TOOL[@]}" pacing "$WORK/sleeping.log" "$seconds" >"$WORK/sleeping.pacing"
"${TOOL[@]}" pacing "$WORK/spinning.log" "$spin_seconds" >"$WORK/spinning.pacing"
figure() { sed -n "s/^$2 //p" "$WORK/$1.pacing"; }

# The headless runner: games one after another (Enter, Enter, and Y at each prompt), as fast
# as it goes; nearly every tick is a step, since the keys come as soon as the game waits.
for _ in $(seq 2000); do printf 'wait Enter\nwait Enter\nwait y\n'; done >"$WORK/replay.keys"
ticks=200000
t0=$(date +%s%N)
"$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/replay.keys" --ticks $ticks >/dev/null
t1=$(date +%s%N)
headless_rate=$(awk -v n=$ticks -v w=$((t1 - t0)) 'BEGIN { printf "%.0f", n / (w / 1e9) }')

rate=$(figure sleeping steps_per_second)
echo
echo "CPU, all threads' time over wall time, sound included:"
echo "  window game            $sleeping % of one core"
echo "  spinning variant       $spinning % of one core"
awk -v a="$sleeping" -v b="$spinning" 'BEGIN { if (a > 0) printf "  ratio                  1 : %.0f\n", b / a }'
# median COLUMN_EXPRESSION: the median over the rounds of an awk expression of a round's line.
median() {
  awk "{ print $1 }" "$WORK/rounds" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
if [ -s "$WORK/rounds" ] && [ "$(awk '{ s += $2 } END { print s + 0 }' "$WORK/rounds")" != 0 ]; then
  echo "The game, its X server and its sound server against DOSBox idle at its prompt and its"
  echo "own, same seconds (sound $sound_path):"
  awk '{ printf "  round %d                %.3f %% : %.3f %% of one core, ratio %.3f\n",
           NR, 100 * ($1 + $4) / $3, 100 * ($2 + $5) / $3, ($1 + $4) / ($2 + $5) }' "$WORK/rounds"
  echo "  median ratio           $(median '($1 + $4) / ($2 + $5)') ($rounds rounds)"
  if [ -n "$GAME_PULSE_PID" ]; then
    echo "  of which the sound servers, game's : DOSBox's (median of rounds): "\
"$(median '100 * $4 / $3') % : $(median '100 * $5 / $3') % of one core"
    echo "  without them           median ratio $(median '$1 / $2')"
  fi
else
  echo "DOSBox is not installed: no comparison with it."
fi
echo "The game and its X server on a 3840 x 2160 screen, scaled on the CPU; by the GPU (here"
echo "OpenGL on the X server's renderer, a rasteriser in software under Xvfb; $gpu_renderer ran):"
echo "  960 x 720 window       $big_window %; $gpu_window % of one core"
echo "  fullscreen             $big_full %; $gpu_full % of one core"
awk -v a="$big_window" -v b="$big_full" -v c="$gpu_window" -v d="$gpu_full" \
  'BEGIN { if (a > 0 && c > 0) printf "  ratio                  %.2f; %.2f\n", b / a, d / c }'
echo "System calls of a wake (a tick, 18.2 a second):"
cat "$WORK/syscalls"
echo "The first picture and a key's way to the picture, in the title menu:"
cat "$WORK/keyway"
echo "Steps over $seconds s: $(figure sleeping steps)"
echo "  steps per second       $rate (1193182 / 65536 = 18.20648)"
echo "  ratio                  $(figure sleeping rate_ratio)"
echo "Step start after its tick (window game; spinning variant):"
for p in p50 p99 max; do
  printf '  %-22s %s ms; %s ms\n' "$p" "$(figure sleeping "late_${p}_ms")" \
    "$(figure spinning "late_${p}_ms")"
done
echo "Step copied to picture shown, longest: $(figure sleeping step_to_show_ms_max) ms;" \
  "$(figure spinning step_to_show_ms_max) ms spinning"
echo "Headless runner: $headless_rate game steps a second," \
  "$(awk -v r="$headless_rate" 'BEGIN { printf "%.0f", r / (1193182 / 65536) }') times real time"
