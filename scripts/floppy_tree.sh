#!/usr/bin/env bash
# Lays out the installation floppy's tree, the one the Linux floppy, the DOS floppy and the
# Windows zip all hold, so that the installer finds its files under the same paths on each:
#   OUT/SETUP_NAME                   the installer, at the root as on the disk
#   OUT/files/BEXUM/ZANTOR.EXE       the game, where the installer copies it from
#   OUT/files/BEXUM/BIN/BG.PCX       the sprite sheet
# OUT is made new. --strip leaves the programs' debug information behind (the host's ELF
# programs, whose build keeps it).
# Usage: scripts/floppy_tree.sh [--strip] OUT SETUP SETUP_NAME GAME SHEET
set -euo pipefail

strip=no
if [ "${1:-}" = --strip ]; then
  strip=yes
  shift
fi
[ $# -eq 5 ] || {
  echo "usage: floppy_tree.sh [--strip] OUT SETUP SETUP_NAME GAME SHEET" >&2
  exit 2
}
out=$1 setup=$2 setup_name=$3 game=$4 sheet=$5

rm -rf "$out"
mkdir -p "$out/files/BEXUM/BIN"
if [ $strip = yes ]; then
  strip --strip-debug -o "$out/$setup_name" "$setup"
  strip --strip-debug -o "$out/files/BEXUM/ZANTOR.EXE" "$game"
else
  cp "$setup" "$out/$setup_name"
  cp "$game" "$out/files/BEXUM/ZANTOR.EXE"
fi
cp "$sheet" "$out/files/BEXUM/BIN/BG.PCX"
