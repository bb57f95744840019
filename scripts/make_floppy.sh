#!/usr/bin/env bash
# Stages the installation floppy from a build and makes a real 1.44 MB FAT12 image of it:
#   OUT/floppy/SETUP                     the installer, at the root as on the disk
#   OUT/floppy/files/BEXUM/ZANTOR.EXE    the game program (the window build, BUILD/zantor)
# both without their debug information, as the Debian package has them: the build keeps it.
#   OUT/floppy/files/BEXUM/BIN/BG.PCX    the background image (BUILD/run/BIN/BG.PCX)
#   OUT/floppy.img                       the same tree on a floppy image, read back to check
# Usage: scripts/make_floppy.sh [BUILD_DIR [OUT_DIR]]; both default to build.
set -euo pipefail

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
for tool in mformat mcopy mdir strip; do
  command -v "$tool" >/dev/null || fail "$tool not found; install mtools (make test-deps)"
done

floppy=$out/floppy
image=$out/floppy.img
rm -rf "$floppy" "$image"
mkdir -p "$floppy/files/BEXUM/BIN"
strip --strip-debug -o "$floppy/SETUP" "$build/setup"
strip --strip-debug -o "$floppy/files/BEXUM/ZANTOR.EXE" "$build/zantor"
cp "$build/run/BIN/BG.PCX" "$floppy/files/BEXUM/BIN/BG.PCX"

# mtools reads no configuration for an image named with -i; the label is the game's name.
mformat -i "$image" -C -f 1440 -v ZANTOR :: ||
  fail "mformat could not make $image"
mcopy -i "$image" -s -m "$floppy/SETUP" "$floppy/files" :: ||
  fail "the tree does not fit on the floppy ($(du -sk "$floppy" | cut -f1) KB)"

# Read the image back: a 1.44 MB FAT12 disk holding exactly the staged files, byte for byte.
[ "$(stat -c %s "$image")" -eq 1474560 ] || fail "$image is not 1474560 bytes"
[ "$(dd if="$image" bs=1 skip=54 count=5 status=none)" = FAT12 ] || fail "$image is not FAT12"
listed=$(mdir -i "$image" -/ -b :: | grep -v '/$' | sed 's|^::/||' | sort)
staged=$(cd "$floppy" && find . -type f | sed 's|^\./||' | sort)
[ "$listed" = "$staged" ] || fail "$image lists"$'\n'"$listed"$'\n'"instead of"$'\n'"$staged"
while read -r name; do
  mcopy -i "$image" -n "::/$name" - | cmp -s - "$floppy/$name" || fail "$name differs on $image"
done <<<"$staged"

echo "floppy: $floppy and $image"
mdir -i "$image" -/ :: | sed -n '/bytes free/p'
