#!/usr/bin/env bash
# Each floppy is read back whole: with any one file put on the image wrong (an mcopy that swaps
# its bytes for others once the tree is on), the Linux and the DOS floppy both fail naming that
# file, and they pass with the real mcopy. Both lay out the same tree (scripts/floppy_tree.sh).
# Usage: floppy_readback_test.sh BUILD_DIR SOURCE_DIR (the build is not used: the programs are
# stand-ins, as only their bytes travel)
set -euo pipefail
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
# Stand-ins for both builds' programs (the Linux ones programs the floppy's strip takes) and
# the sprite sheet.
build=$work/build
mkdir -p "$build/dos" "$build/run/BIN"
cp /bin/true "$build/setup"
cp /bin/false "$build/zantor"
for f in dos/SETUP.EXE dos/ZANTOR.EXE run/BIN/BG.PCX; do
  head -c 3000 /dev/urandom >"$build/$f"
done

# An mcopy that, after copying the tree in, puts other bytes on the image under $CORRUPT.
real_mcopy=$(command -v mcopy)
mkdir "$work/bin"
cat >"$work/bin/mcopy" <<SH
#!/usr/bin/env bash
"$real_mcopy" "\$@" || exit
if [ "\${1:-}" = -i ] && [ "\${3:-}" = -s ] && [ -n "\${CORRUPT:-}" ]; then
  echo other | "$real_mcopy" -i "\$2" -o - "::/\$CORRUPT"
fi
SH
chmod +x "$work/bin/mcopy"

# SCRIPT FILE-ON-IMAGE: the script fails naming the file that differs.
while read -r script name; do
  if out=$(CORRUPT=$name PATH="$work/bin:$PATH" bash "$source/scripts/$script" "$build" \
    "$work/$script" 2>&1); then
    echo "FAIL: $script passed with $name wrong on the image"
    fail=1
  elif ! grep -qF "$name differs" <<<"$out"; then
    echo "FAIL: $script does not name $name: $out"
    fail=1
  else
    echo "ok: $script: $(tail -1 <<<"$out")"
  fi
done <<'CASES'
make_floppy.sh       SETUP
make_floppy.sh       files/BEXUM/ZANTOR.EXE
make_floppy.sh       files/BEXUM/BIN/BG.PCX
make_dos_floppy.sh   SETUP.EXE
make_dos_floppy.sh   files/BEXUM/ZANTOR.EXE
make_dos_floppy.sh   files/BEXUM/BIN/BG.PCX
CASES

# With nothing put wrong both pass, and hold the one tree under their own installer's name.
#                  script               the files on the image
while read -r script files; do
  if ! PATH="$work/bin:$PATH" bash "$source/scripts/$script" "$build" "$work/$script" \
    >/dev/null; then
    echo "FAIL: $script failed on a good tree"
    fail=1
    continue
  fi
  listed=$(mdir -i "$work/$script/floppy.img" -/ -b :: | grep -v '/$' | sed 's|^::/||' | sort |
    tr '\n' ' ')
  if [ "$listed" = "$files " ]; then
    echo "ok: $script holds $files"
  else
    echo "FAIL: $script holds $listed instead of $files"
    fail=1
  fi
done <<'CASES'
make_floppy.sh     SETUP files/BEXUM/BIN/BG.PCX files/BEXUM/ZANTOR.EXE
make_dos_floppy.sh SETUP.EXE files/BEXUM/BIN/BG.PCX files/BEXUM/ZANTOR.EXE
CASES
exit $fail
