#!/usr/bin/env bash
# Stages the installation floppy from a build and makes a real 1.44 MB FAT12 image of it:
#   OUT/floppy/SETUP                     the installer, at the root as on the disk
#   OUT/floppy/files/BEXUM/ZANTOR.EXE    the game program (the window build, BUILD/zantor)
# both without their debug information, as the Debian package has them: the build keeps it.
#   OUT/floppy/files/BEXUM/BIN/BG.PCX    the background image (BUILD/run/BIN/BG.PCX)
#   OUT/floppy.img                       the same tree on a floppy image, read back to check
# The tree is laid out by scripts/floppy_tree.sh and the image made by scripts/floppy_image.sh.
# Usage: scripts/make_floppy.sh [BUILD_DIR [OUT_DIR]]; both default to build.
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
out=${2:-$build}

fail() {
  echo "make_floppy: $*" >&2
  exit 1
}

need_file() {
  [ -f "$1" ] || fail "$1 is missing: $2"
}
need_file "$build/setup" "build the installer first (make)"
need_file "$build/zantor" "the window game is built only with ZANTOR_WINDOW=ON and SDL2 (make)"
need_file "$build/run/BIN/BG.PCX" "the background image is painted by the sprite sheet encoder (make)"
command -v strip >/dev/null || fail "strip not found; install binutils (make test-deps)"

mkdir -p "$out"
bash "$here/floppy_tree.sh" --strip "$out/floppy" "$build/setup" SETUP "$build/zantor" \
  "$build/run/BIN/BG.PCX"
bash "$here/floppy_image.sh" "$out/floppy" "$out/floppy.img"

echo "floppy: $out/floppy and $out/floppy.img"
mdir -i "$out/floppy.img" -/ :: | sed -n '/bytes free/p'
