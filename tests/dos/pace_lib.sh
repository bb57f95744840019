# Sourced after dos_lib.sh by the pace test and the pace benchmark: the game's test build
# playing the pace keys (pace_keys.txt) in a DOSBox session at a given speed.
PACE_KEYS=$SOURCE/tests/dos/pace_keys.txt
PACE_STOP_AFTER=4  # ticks from the last key to the stop

# pace_start NAME CYCLES: the session NAME, in $WORK/NAME, at cycles=fixed CYCLES.
pace_start() {
  local name=$1 cycles=$2
  mkdir -p "$WORK/$name/BIN"
  cp "$BUILD/run/BIN/BG.PCX" "$WORK/$name/BIN/"
  cp "$BUILD/dos/probe/ZANTOR.EXE" "$WORK/$name/"
  # The runner's key script as it is, and the stop a few ticks after its last key.
  cp "$PACE_KEYS" "$WORK/$name/PROBE.TXT"
  echo "$PACE_STOP_AFTER" >"$WORK/$name/STOP.TXT"
  dos_conf "$name" "mount c $WORK/$name
c:
zantor.exe"
  sed -i "s/^cycles=fixed 20000\$/cycles=fixed $cycles/" "$WORK/$name.conf"
  grep -q "^cycles=fixed $cycles\$" "$WORK/$name.conf" || fail "the session is not at $cycles cycles"
  dos_start "$name"
}

# pace_counts NAME: the test build's counts at the stop, "STEPS TICKS LATE STOP OVERRUNS"
# (dos_probe.cpp), once the session has ended.
pace_counts() {
  [ -f "$WORK/$1/STEPS.TXT" ] || fail "the test build wrote no step counts: $(tail -3 "$WORK/$1.log")"
  tr -d '\r' <"$WORK/$1/STEPS.TXT"
}

# pace_ticks: the ticks the runner plays for the pace keys. Its clock stands at 0 until HARD is
# taken, so its ticks are the keys' offsets.
pace_ticks() {
  echo $(($(sed -n 's/^+\([0-9]*\) .*/\1/p' "$PACE_KEYS" | paste -sd+) + PACE_STOP_AFTER))
}
