#!/usr/bin/env bash
# The Windows zip is the same byte for byte when the same sources are built again from
# nothing in another folder: the programs, their resources (icon, version, manifest) and the
# zip's own order and times. Skips where the Windows build is missing.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
ZIP=$(find "$BUILD/windows" -maxdepth 1 -name 'zantor-*-win64.zip' 2>/dev/null | head -n1 || true)
[ -n "$ZIP" ] || { echo "SKIP: no Windows build (make windows)"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# What the build takes from the host build and SDL2, already built, shared; all else anew.
again=$WORK/build
mkdir -p "$again"
for part in run package sdl2-win64; do ln -s "$BUILD/$part" "$again/$part"; done
bash "$SOURCE/scripts/build_windows.sh" "$again" 4 >"$WORK/build.log" 2>&1 ||
  { tail -20 "$WORK/build.log"; echo "FAIL: the second build failed"; exit 1; }
status=0
for f in zantor.exe setup.exe "$(basename "$ZIP")"; do
  cmp "$BUILD/windows/$f" "$again/windows/$f" || { echo "FAIL: $f differs"; status=1; }
done
[ "$status" = 0 ] && echo "PASS"
exit "$status"
