# Sourced by the tests that need an X server of their own: a scratch folder, a way to fail,
# the server, and stopping whatever the test started when it ends. A test names the variables
# holding the PIDs of what it starts in STOP_PIDS_OF, and sets them as it starts each process.
WORK=$(mktemp -d)
# The game keeps its settings in the configuration folder: each test starts from none of its
# own and leaves the user's alone.
export XDG_CONFIG_HOME=$WORK/config
XVFB_PID=
STOP_PIDS_OF=${STOP_PIDS_OF:-}

# Stops what the test started (each of STOP_PIDS_OF still set, then the X server) and forgets
# their PIDs: at the end, or between rounds that each start a server of their own.
stop_x() {
  local var
  for var in $STOP_PIDS_OF XVFB_PID; do
    # A stopped process takes its SIGTERM once continued.
    [ -n "${!var:-}" ] && { kill "${!var}" && kill -CONT "${!var}"; } 2>/dev/null || true
    printf -v "$var" '%s' ''
  done
  wait 2>/dev/null || true
}

cleanup() {
  stop_x
  # KEEP_WORK=1 keeps the scratch folder (captures, logs) to look at after a failure.
  [ -n "${KEEP_WORK:-}" ] && echo "kept $WORK" >&2 || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_x [WIDTHxHEIGHT]: a virtual screen, 1024x768 unless told, with no window manager. Xvfb
# picks a free display itself and names it on the descriptor given. On a machine shared with
# other servers coming and going, a display named may not answer; another server is started.
start_x() {
  local attempt
  for attempt in 1 2 3; do
    exec 3>"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    for _ in $(seq 100); do
      [ -s "$WORK/display" ] && break
      sleep 0.05
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    xprop -root >/dev/null 2>&1 && return 0
    echo "display $DISPLAY does not answer (attempt $attempt); starting another server" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  fail "no display of Xvfb's answered: $(cat "$WORK/xvfb.log")"
}

# menu_log FILE: what the game writes to the speaker in its title menu, for 260 ticks. A key
# due long after that keeps it waiting there tick by tick.
menu_log() {
  echo "100000 Esc" >"$WORK/menu.keys"
  (cd "$BUILD/run" && "$BUILD/zantor-headless" --keys "$WORK/menu.keys" --ticks 260 \
    --sound "$1" >/dev/null)
}
