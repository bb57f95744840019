#!/usr/bin/env bash
# The DOS installation floppy: a 1.44 MB FAT12 image holding SETUP.EXE at its root and the
# game and its image under the paths the installer copies from, staged first as a tree:
#   OUT/floppy/      SETUP.EXE, files/BEXUM/ZANTOR.EXE, files/BEXUM/BIN/BG.PCX
#   OUT/floppy.img   the same tree on a floppy image, every file read back to check
# The tree is laid out by scripts/floppy_tree.sh and the image made by scripts/floppy_image.sh.
# Usage: scripts/make_dos_floppy.sh [BUILD_DIR [OUT_DIR]]; default build and BUILD_DIR/dos.
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
out=${2:-$build/dos}

fail() {
  echo "make_dos_floppy: $*" >&2
  exit 1
}

for f in "$build/dos/SETUP.EXE" "$build/dos/ZANTOR.EXE" "$build/run/BIN/BG.PCX"; do
  [ -f "$f" ] || fail "$f is missing: build first (make dos)"
done

mkdir -p "$out"
bash "$here/floppy_tree.sh" "$out/floppy" "$build/dos/SETUP.EXE" SETUP.EXE \
  "$build/dos/ZANTOR.EXE" "$build/run/BIN/BG.PCX"
bash "$here/floppy_image.sh" "$out/floppy" "$out/floppy.img"
echo "floppy: $out/floppy.img"
