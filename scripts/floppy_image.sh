#!/usr/bin/env bash
# A real 1.44 MB FAT12 floppy image of a staged tree (scripts/floppy_tree.sh), labelled with the
# game's name, then read back: exactly the staged files, byte for byte.
# Usage: scripts/floppy_image.sh TREE IMAGE
set -euo pipefail
tree=$1
image=$2

fail() {
  echo "floppy_image: $*" >&2
  exit 1
}

for tool in mformat mcopy mdir; do
  command -v "$tool" >/dev/null || fail "$tool not found; install mtools (make test-deps)"
done
rm -f "$image"
# mtools reads no configuration for an image named with -i.
mformat -i "$image" -C -f 1440 -v ZANTOR :: || fail "mformat could not make $image"
mapfile -t top < <(find "$tree" -mindepth 1 -maxdepth 1 | sort)
mcopy -i "$image" -s -m "${top[@]}" :: ||
  fail "the tree does not fit on the floppy ($(du -sk "$tree" | cut -f1) KB)"

[ "$(stat -c %s "$image")" -eq 1474560 ] || fail "$image is not 1474560 bytes"
[ "$(dd if="$image" bs=1 skip=54 count=5 status=none)" = FAT12 ] || fail "$image is not FAT12"
listed=$(mdir -i "$image" -/ -b :: | grep -v '/$' | sed 's|^::/||' | sort)
staged=$(cd "$tree" && find . -type f | sed 's|^\./||' | sort)
[ "$listed" = "$staged" ] || fail "$image lists"$'\n'"$listed"$'\n'"instead of"$'\n'"$staged"
while read -r name; do
  mcopy -i "$image" -n "::/$name" - | cmp -s - "$tree/$name" || fail "$name differs on $image"
done <<<"$staged"
