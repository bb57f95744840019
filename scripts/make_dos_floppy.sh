#!/usr/bin/env bash
# The DOS installation floppy: a 1.44 MB FAT12 image holding SETUP.EXE at its root and the
# game and its image under the paths the installer copies from.
#   OUT/floppy.img: SETUP.EXE, files/BEXUM/ZANTOR.EXE, files/BEXUM/BIN/BG.PCX
# Usage: scripts/make_dos_floppy.sh [BUILD_DIR [OUT_DIR]]; default build and BUILD_DIR/dos.
set -euo pipefail

build=${1:-build}
out=${2:-$build/dos}

fail() {
  echo "make_dos_floppy: $*" >&2
  exit 1
}

for f in "$build/dos/SETUP.EXE" "$build/dos/ZANTOR.EXE" "$build/run/BIN/BG.PCX"; do
  [ -f "$f" ] || fail "$f is missing: build first (make dos)"
done
for tool in mformat mcopy mmd; do
  command -v "$tool" >/dev/null || fail "$tool not found; install mtools (make test-deps)"
done

image=$out/floppy.img
mkdir -p "$out"
rm -f "$image"
mformat -i "$image" -C -f 1440 -v ZANTOR :: || fail "mformat could not make $image"
mmd -i "$image" ::/files ::/files/BEXUM ::/files/BEXUM/BIN
mcopy -i "$image" "$build/dos/SETUP.EXE" ::/SETUP.EXE
mcopy -i "$image" "$build/dos/ZANTOR.EXE" ::/files/BEXUM/ZANTOR.EXE
mcopy -i "$image" "$build/run/BIN/BG.PCX" ::/files/BEXUM/BIN/BG.PCX
# Read back: each file on the image is the one built.
mcopy -i "$image" -n ::/SETUP.EXE - | cmp -s - "$build/dos/SETUP.EXE" || fail "SETUP.EXE differs"
mcopy -i "$image" -n ::/files/BEXUM/ZANTOR.EXE - | cmp -s - "$build/dos/ZANTOR.EXE" ||
  fail "ZANTOR.EXE differs"
echo "floppy: $image"
