#!/usr/bin/env bash
# Installs the game from the DOS floppy image and plays it in DOSBox: the image is drive A:,
# a folder of yours drive C: (DOS_C, default ~/zantor-dos); A:\SETUP.EXE copies the game to
# C:\BEXUM and waits for a key, so that its lines can be read, then C:\BEXUM\ZANTOR.EXE
# starts there. The folder keeps the installation. DOSBox runs at its own default speed, as a
# player's DOSBox does.
# Usage: scripts/dos_play.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
drive_c=${DOS_C:-$HOME/zantor-dos}
command -v dosbox >/dev/null || { echo "dos_play: dosbox not found (make test-deps)" >&2; exit 1; }
[ -f "$build/dos/floppy.img" ] || { echo "dos_play: no floppy image (make dos-floppy)" >&2; exit 1; }
mkdir -p "$drive_c"
conf=$(mktemp --suffix=.conf)
trap 'rm -f "$conf"' EXIT
cat >"$conf" <<CONF
[sdl]
fullscreen=false
[render]
aspect=true
scaler=normal3x
[speaker]
pcspeaker=true
[autoexec]
imgmount a "$build/dos/floppy.img" -t floppy
mount c "$drive_c"
a:\\setup.exe
pause
c:
cd \\bexum
zantor.exe
exit
CONF
dosbox -conf "$conf" -noconsole
