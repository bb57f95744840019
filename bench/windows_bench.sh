#!/usr/bin/env bash
# What zantor.exe costs in Wine and how well it keeps the tick, in one run: the CPU share of the
# game's process while a game plays (sleeping until the next tick or event) against the same
# loop spinning, the steps per second against 1193182 / 65536, and how
# late each step starts after its tick. Wine's own server is not counted. Then, with the sound
# played into a PulseAudio of its own (through Wine's driver, as on Windows through its audio
# service), the wakeups a second of the game's own threads (its main thread, which writes the
# sound into WASAPI, and SDL's threads, an audio thread among them where it falls back to SDL's
# audio; not Wine's driver threads) and the CPU share, the whole process's and those threads'
# alone, against the Linux window's in the same seconds of the same game.
# Usage: bash bench/windows_bench.sh [BUILD_DIR] [SECONDS]   (default build, 60 seconds)
# Runs the zip of make windows under Xvfb with a Wine prefix of its own, sound to a file; says
# so and does nothing where Wine or the Windows build is missing.
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
seconds=${2:-60}
spin_seconds=10
# wine_lib exits 77 where it cannot run; here that is no failure.
(source "$here/../tests/windows/wine_lib.sh" "$build" "$here/.." >/dev/null; exit 0) ||
  { [ $? = 77 ] && { echo "windows_bench: skipped (no Wine or no make windows)"; exit 0; }; }
source "$here/../tests/windows/wine_lib.sh" "$build" "$here/.."

SEED=946728391  # the untouched game lasts 64 seconds
wake_seconds=20

# threads_of PID: a line for each of its threads: its id, its switches in so far, its CPU
# time in clock ticks (user + system), its name.
threads_of() {
  local task
  for task in /proc/"$1"/task/*; do
    # The name is in parentheses in stat, and may hold spaces: the fields after it count.
    awk -v id="${task##*/}" -v name="$(cat "$task/comm" 2>/dev/null)" \
      -v ticks="$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{ print $12 + $13 }')" \
      '/ctxt_switches/ { n += $2 } END { print id, n, ticks, name }' "$task/status" 2>/dev/null
  done
}

# play NAME SECONDS [VAR=VALUE...]: a game in Wine and its CPU share in per cent of one core;
# the step log is $WORK/NAME.log.
play() {
  local name=$1 span=$2
  shift 2
  wine_game "$ZIPPED" ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$(windows_path "$WORK/$name.log")" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$WORK/$name.raw")" "$@"
  keys Return Return
  [ "$(cat "/proc/$GAME_PID/comm")" = zantor.exe ] || fail "process $GAME_PID is not the game"
  cpu_share "$span" >"$WORK/$name.cpu"
  "${TOOL[@]}" close "$WIN"
  wait_game 10
}

start_x 1280x1024
wine_boot
echo "Playing zantor.exe in Wine for $seconds s, then $spin_seconds s spinning, on Xvfb..."
play sleeping "$seconds"
play spinning "$spin_seconds" ZANTOR_SPIN=1
"${TOOL[@]}" pacing "$WORK/sleeping.log" "$seconds" >"$WORK/sleeping.pacing"
figure() { sed -n "s/^$1 //p" "$WORK/sleeping.pacing"; }

sleeping=$(cat "$WORK/sleeping.cpu")
spinning=$(cat "$WORK/spinning.cpu")
echo
echo "CPU of the game's process, user + system over wall time, sound included:"
echo "  zantor.exe in Wine     $sleeping % of one core"
echo "  spinning variant       $spinning % of one core"
awk -v s="$sleeping" -v p="$spinning" 'BEGIN { if (s > 0) printf "  ratio                  1 : %.0f\n", p / s }'
echo "Steps: $(figure steps_per_second) a second against $(awk 'BEGIN { printf "%.5f", 1193182 / 65536 }')" \
  "(ratio $(figure rate_ratio)); a step starts $(figure late_p50_ms) ms after its tick (p50)," \
  "p99 $(figure late_p99_ms) ms"

# ---- Wakeups, with the sound played ----------------------------------------------------------
source "$here/../tests/support/pulse_lib.sh"
if ! start_pulse; then
  echo "Wakeups: skipped ($PULSE_WHY)"
  exit 0
fi
# own_wakeups PID SECONDS: over SECONDS, the wakeups a second of PID's main thread and SDL's
# threads, those of all its threads, its CPU share in per cent of one core, and that of the
# main thread and SDL's alone; each thread's own rate into $WORK/threads.
own_wakeups() {
  local t0 t1 c0 c1
  threads_of "$1" >"$WORK/threads0"
  c0=$(cpu_ticks)
  t0=$(date +%s%N)
  sleep "$2"
  threads_of "$1" >"$WORK/threads1"
  c1=$(cpu_ticks)
  t1=$(date +%s%N)
  awk -v pid="$1" -v w=$((t1 - t0)) -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" \
    'NR == FNR { before[$1] = $2; spent[$1] = $3; next }
    { rate = ($2 - before[$1]) / (w / 1e9); name = $4
      printf "  %-7s %-16s %7.0f\n", $1, name, rate >"/dev/stderr"
      all += rate; if ($1 == pid || name ~ /^SDL/) { own += rate; own_ticks += $3 - spent[$1] } }
    END { printf "%.0f %.0f %.2f %.2f\n", own, all, 100 * c / hz / (w / 1e9),
          100 * own_ticks / hz / (w / 1e9) }' \
    "$WORK/threads0" "$WORK/threads1" 2>"$WORK/threads"
}
wine_game "$ZIPPED" ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$(windows_path "$WORK/wakeups.log")"
keys Return Return
sleep 2
read -r wine_own wine_all wine_cpu wine_own_cpu < <(own_wakeups "$GAME_PID" "$wake_seconds")
cp "$WORK/threads" "$WORK/wine.threads"
"${TOOL[@]}" close "$WIN"
wait_game 10
start_game ZANTOR_TIME=$SEED
keys Return Return
sleep 2
read -r linux_own linux_all linux_cpu _ < <(own_wakeups "$GAME_PID" "$wake_seconds")
"${TOOL[@]}" close "$WIN"
wait_game 10
echo
echo "Over $wake_seconds s of the same game, the sound into PulseAudio" \
  "(zantor.exe's through $(sed -n 's/^audio //p' "$WORK/wakeups.log")):"
echo "  wakeups a second, zantor.exe in Wine   $wine_own (its main thread and SDL's; $wine_all with Wine's)"
echo "  wakeups a second, the Linux window     $linux_all"
awk -v w="$wine_own" -v l="$linux_all" 'BEGIN { if (l > 0) printf "  ratio                                  %.2f (goal: 3 or less)\n", w / l }'
echo "  CPU, zantor.exe in Wine                $wine_cpu % of one core"
echo "  CPU, the Linux window                  $linux_cpu % of one core"
awk -v w="$wine_cpu" -v l="$linux_cpu" 'BEGIN { if (l > 0) printf "  ratio                                  %.1f\n", w / l }'
echo "  CPU, zantor.exe's own threads          $wine_own_cpu % (the rest is Wine's, its sound driver's above all)"
awk -v w="$wine_own_cpu" -v l="$linux_cpu" 'BEGIN { if (l > 0) printf "  ratio                                  %.1f\n", w / l }'
echo "  zantor.exe's threads in Wine, wakeups a second:"
sed 's/^/  /' "$WORK/wine.threads"
