#!/usr/bin/env bash
# The floppy as a user gets it: scripts/make_floppy.sh stages the tree and the FAT12 image;
# the installer, taken off the image and run with its drives at their defaults, installs into
# a fresh home folder; the game started from the installed folder draws the same screen as
# from the build's run folder.
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

bash "$source/scripts/make_floppy.sh" "$build" "$tmp" >/dev/null

mkdir "$tmp/a" "$tmp/home"
mcopy -i "$tmp/floppy.img" -s -n '::/*' "$tmp/a/"
# FAT keeps no execute bit; a Linux mount of the floppy gives every file one.
chmod +x "$tmp/a/SETUP"

out=$(env -u DOS_DRIVE_A -u DOS_DRIVE_C HOME="$tmp/home" "$tmp/a/SETUP") ||
  fail "SETUP ended with status $?"
expected='Starting to copy RUKO TAMBU files...
Copied: A:\files\BEXUM\ZANTOR.EXE to C:\BEXUM\ZANTOR.EXE
Copied: A:\files\BEXUM\BIN\BG.PCX to C:\BEXUM\BIN\BG.PCX
RUKO TAMBU Setup to C Drive complete.'
[ "$out" = "$expected" ] || fail "SETUP printed:"$'\n'"$out"

installed=$tmp/home/BEXUM
cmp "$installed/ZANTOR.EXE" "$build/zantor" || fail "installed ZANTOR.EXE is not the game"
cmp "$installed/BIN/BG.PCX" "$build/run/BIN/BG.PCX" || fail "installed BG.PCX differs"
[ -x "$installed/ZANTOR.EXE" ] || fail "installed ZANTOR.EXE cannot be started"
[ "$(ls -A "$installed")" = $'BIN\nZANTOR.EXE' ] || fail "$installed holds: $(ls -A "$installed")"

"$build/zantor-headless" --dir "$installed" --screen-raw "$tmp/installed.raw" >/dev/null
"$build/zantor-headless" --dir "$build/run" --screen-raw "$tmp/run.raw" >/dev/null
cmp "$tmp/installed.raw" "$tmp/run.raw" || fail "the installed game draws another screen"
echo "ok: floppy image, install from it, game from the installed folder"
