#!/usr/bin/env bash
# DOSBox's own window under Xvfb, at scaler=none, shows the title menu as the runner draws it;
# Enter, Enter and Esc, pressed as a player presses them, end the game with status 0 and the
# timer vector as the game found it: the test build started next finds the same vector 1Ch as
# one started before the game. DOS_SCREENSHOT=FILE.png keeps the window's picture.
source "$(dirname "$0")/dos_lib.sh"
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || fail "needs $tool (bash scripts/deps.sh test)"
done

# An explicit display: one that -displayfd picks may be one DOSBox's SDL cannot open.
XVFB_PID=
for n in $(seq 140 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  # A server that made its socket may still die or not answer (a display another server took
  # meanwhile): the next display is tried unless this one answers.
  if [ -S "/tmp/.X11-unix/X$n" ]; then
    for _ in $(seq 50); do
      DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      export DISPLAY=":$n"
      break
    fi
  fi
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
done
[ -n "$XVFB_PID" ] || fail "no display could be started: $(cat "$WORK/xvfb.log")"
SESSIONS+=("$XVFB_PID")

drive=$WORK/c
mkdir -p "$drive/BIN" "$drive/PROBE"
cp "$BUILD/dos/ZANTOR.EXE" "$drive/"
cp "$BUILD/run/BIN/BG.PCX" "$drive/BIN/"
cp "$BUILD/dos/probe/ZANTOR.EXE" "$drive/PROBE/"
echo 1 >"$drive/PROBE/STOP.TXT"
# The batch goes on only when the game has ended; errorlevel 1 catches any status above 0.
printf '%s\r\n' 'cd probe' 'zantor.exe' 'copy vector.txt before.txt' 'cd \' 'zantor.exe' \
  'if errorlevel 1 goto failed' 'cd probe' 'zantor.exe' 'cd \' 'echo status 0 > status.txt' \
  'goto end' ':failed' 'echo status not 0 > status.txt' ':end' >"$drive/RUN.BAT"
dos_conf window "mount c $drive
c:
call run.bat"
env SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf "$WORK/window.conf" -noconsole \
  >"$WORK/window.log" 2>&1 &
dosbox_pid=$!
SESSIONS+=("$dosbox_pid")

win=
for _ in $(seq 200); do
  win=$(xdotool search --name '^DOSBox' 2>/dev/null | head -n1) || true
  [ -n "$win" ] && break
  kill -0 "$dosbox_pid" 2>/dev/null || fail "DOSBox ended at start: $(tail -3 "$WORK/window.log"); the X server: $(tail -3 "$WORK/xvfb.log")"
  sleep 0.05
done
[ -n "$win" ] || fail "no DOSBox window appeared"

# The sign: the window shows the runner's title menu, drawn with the font DOSBox has, which
# the test build run first wrote.
same=
for _ in $(seq 200); do
  if [ -f "$drive/PROBE/BEFORE.TXT" ] && [ ! -f "$WORK/title.png" ]; then
    "$BUILD/zantor-headless" --dir "$BUILD/run" --font "$drive/PROBE/FONT.BIN" \
      --screen "$WORK/title.png" >/dev/null
  fi
  if [ -f "$WORK/title.png" ] && import -window "$win" "$WORK/window.png" 2>/dev/null &&
    [ "$(compare -metric AE "$WORK/window.png" "$WORK/title.png" null: 2>&1 || true)" = 0 ]; then
    same=1
    break
  fi
  sleep 0.1
done
[ -n "$same" ] || fail "the window never showed the runner's title menu ($(identify \
  -format '%wx%h' "$WORK/window.png" 2>/dev/null), \
  $(compare -metric AE "$WORK/window.png" "$WORK/title.png" null: 2>&1 || true) pixels differ)"
[ -z "${DOS_SCREENSHOT:-}" ] || cp "$WORK/window.png" "$DOS_SCREENSHOT"

xdotool windowfocus --sync "$win"
xdotool key --delay 150 Return Return Escape

status=0
wait "$dosbox_pid" || status=$?
SESSIONS=("$XVFB_PID")
[ "$status" -eq 0 ] || fail "DOSBox ended with status $status"
[ "$(tr -d '\r\n ' <"$drive/STATUS.TXT" 2>/dev/null)" = status0 ] ||
  fail "the game did not end with status 0: $(cat "$drive/STATUS.TXT" 2>/dev/null)"
cmp -s "$drive/PROBE/BEFORE.TXT" "$drive/PROBE/VECTOR.TXT" ||
  fail "the game left vector 1Ch at $(cat "$drive/PROBE/VECTOR.TXT"), not $(cat \
    "$drive/PROBE/BEFORE.TXT")"
echo "ok: DOSBox's window shows the title menu; Enter, Enter, Esc end with status 0, vector restored"
