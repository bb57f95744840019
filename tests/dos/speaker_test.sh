#!/usr/bin/env bash
# The game's tune from DOSBox's emulated PC speaker: the test build plays in its title menu
# for a whole pass of the tune and ends on its own; SDL's disk driver writes what DOSBox's
# mixer plays, a buffer per 16 ms delay so that time does not stretch, and the capture is
# measured against the tune in game/sound/music.cpp: its notes, rests and lengths.
source "$(dirname "$0")/dos_lib.sh"
/usr/bin/python3 -c 'import numpy' || fail "needs python3-numpy (bash scripts/deps.sh test)"

rate=32000
block=512  # 16 ms at the rate above
mkdir -p "$WORK/c/BIN"
cp "$BUILD/dos/probe/ZANTOR.EXE" "$WORK/c/"
cp "$BUILD/run/BIN/BG.PCX" "$WORK/c/BIN/"
echo 215 >"$WORK/c/STOP.TXT"  # no keys; the end 215 ticks in, and a pass is 205
dos_conf speaker "mount c $WORK/c
c:
zantor.exe" "[mixer]
nosound=false
rate=$rate
blocksize=$block
prebuffer=20
[speaker]
pcspeaker=true
pcrate=$rate
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false"
env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/capture.raw" \
  SDL_DISKAUDIODELAY=$((block * 1000 / rate)) timeout 60 dosbox -conf "$WORK/speaker.conf" \
  -noconsole >"$WORK/speaker.log" 2>&1 || fail "DOSBox ended with status $?: $(tail -3 "$WORK/speaker.log")"
[ -s "$WORK/capture.raw" ] || fail "DOSBox wrote no sound: $(tail -3 "$WORK/speaker.log")"
/usr/bin/python3 "$SOURCE/tests/dos/speaker_check.py" "$WORK/capture.raw" "$rate" \
  "$SOURCE/game/sound/music.cpp" || fail "DOSBox's speaker does not play the tune (above)"
echo "ok: DOSBox's speaker plays the tune's notes for their lengths"
