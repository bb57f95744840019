# Sourced by the DOSBox tests: DOSBox sessions with fixed cycles and a clock set by faketime,
# so that DOS's date and time are the runner's --time, side by side in the background.
# Usage: source dos_lib.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
WORK=$(mktemp -d)
DOS_TIME=946728000  # 2000-01-01 12:00:00 UTC, the runner's default --time
SESSIONS=()
trap 'for p in "${SESSIONS[@]}"; do kill "$p" 2>/dev/null || true; done; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Only a machine without dosbox may skip; everything else these tests need is in deps.sh.
if ! command -v dosbox >/dev/null; then
  echo "SKIP: dosbox is not installed and cannot be here (bash scripts/deps.sh test)"
  exit 77
fi
for tool in faketime timeout mcopy mformat; do
  command -v "$tool" >/dev/null || fail "needs $tool (bash scripts/deps.sh test)"
done
for f in "$BUILD/dos/ZANTOR.EXE" "$BUILD/dos/SETUP.EXE" "$BUILD/dos/probe/ZANTOR.EXE"; do
  [ -f "$f" ] || fail "$f is missing: the build makes it where g++ can make 16-bit code"
done

# dos_conf NAME AUTOEXEC [SOUND_SECTIONS]: writes $WORK/NAME.conf, silent unless sound
# sections are given; the autoexec lines end with exit, so DOSBox ends when they are done.
dos_conf() {
  cat >"$WORK/$1.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=4
[render]
aspect=false
scaler=none
frameskip=0
[cpu]
core=normal
cputype=auto
cycles=fixed 20000
${3:-[mixer]
nosound=true
[speaker]
pcspeaker=false}
[autoexec]
$2
exit
CONF
}

# dos_start NAME [ENV...]: DOSBox on $WORK/NAME.conf in the background, without a display or
# sound device, its log in $WORK/NAME.log. The host's clock is held at DOS_TIME, so the BIOS
# takes that time of day at boot however long DOSBox takes to start; the emulated clock runs
# on from there.
dos_start() {
  local name=$1
  shift
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TZ=UTC "$@" \
    timeout 120 faketime "$(date -u -d "@$DOS_TIME" '+%Y-%m-%d %H:%M:%S')" dosbox -conf "$WORK/$name.conf" -noconsole \
    >"$WORK/$name.log" 2>&1 &
  SESSIONS+=($!)
}

# dos_wait_all: every session started has ended, and none by the timeout.
dos_wait_all() {
  local p status
  for p in "${SESSIONS[@]}"; do
    status=0
    wait "$p" || status=$?
    [ "$status" -eq 0 ] || fail "a DOSBox session ended with status $status"
  done
  SESSIONS=()
}
