#!/usr/bin/env bash
# SETUP.EXE in DOSBox says what the Linux setup says, byte for byte once DOS's CRs are
# dropped, in four cases run side by side: a first installation from the floppy image, a
# second run over it, an empty floppy and no floppy at all. What it copies is what it read.
source "$(dirname "$0")/dos_lib.sh"

bash "$SOURCE/scripts/make_dos_floppy.sh" "$BUILD" "$WORK" >/dev/null
mformat -i "$WORK/empty.img" -C -f 1440 -v EMPTY ::

mkdir -p "$WORK"/{first,empty,none}/c
run_setup='a:\setup.exe > d:\out1.txt'
dos_conf first "imgmount a $WORK/floppy.img -t floppy
mount c $WORK/first/c
mount d $WORK/first
$run_setup
a:\\setup.exe > d:\\out2.txt"
# Without SETUP.EXE on A:, the installer is started from D:.
cp "$BUILD/dos/SETUP.EXE" "$WORK/empty/"
cp "$BUILD/dos/SETUP.EXE" "$WORK/none/"
dos_conf empty "imgmount a $WORK/empty.img -t floppy
mount c $WORK/empty/c
mount d $WORK/empty
d:\\setup.exe > d:\\out1.txt"
dos_conf none "mount c $WORK/none/c
mount d $WORK/none
d:\\setup.exe > d:\\out1.txt"
for name in first empty none; do dos_start "$name"; done

# The same cases for the Linux setup, its drives pointed at folders.
linux() {
  local case=$1 floppy=$2 out=$3
  mkdir -p "$WORK/linux-$case/c"
  env DOS_DRIVE_A="$floppy" DOS_DRIVE_C="$WORK/linux-$case/c" "$BUILD/setup" >"$out"
}
mkdir -p "$WORK/tree" "$WORK/empty-tree"
mcopy -i "$WORK/floppy.img" -s -n '::/*' "$WORK/tree/"
linux first "$WORK/tree" "$WORK/linux-out1.txt"
linux first "$WORK/tree" "$WORK/linux-out2.txt"
linux empty "$WORK/empty-tree" "$WORK/linux-empty.txt"
linux none "$WORK/no-such-floppy" "$WORK/linux-none.txt"

dos_wait_all

same_output() {
  local dos=$1 linux=$2 what=$3
  [ -f "$dos" ] || fail "$what: SETUP.EXE wrote nothing (see $(basename "$dos"))"
  grep -q $'\r$' "$dos" || fail "$what: DOS output lines do not end in CR LF"
  cmp -s <(tr -d '\r' <"$dos") "$linux" ||
    fail "$what: DOS said"$'\n'"$(tr -d '\r' <"$dos")"$'\n'"Linux said"$'\n'"$(cat "$linux")"
}
same_output "$WORK/first/OUT1.TXT" "$WORK/linux-out1.txt" "first run"
same_output "$WORK/first/OUT2.TXT" "$WORK/linux-out2.txt" "second run"
same_output "$WORK/empty/OUT1.TXT" "$WORK/linux-empty.txt" "empty floppy"
same_output "$WORK/none/OUT1.TXT" "$WORK/linux-none.txt" "no floppy"

installed=$WORK/first/c/BEXUM
cmp "$installed/ZANTOR.EXE" "$BUILD/dos/ZANTOR.EXE" || fail "installed ZANTOR.EXE differs"
cmp "$installed/BIN/BG.PCX" "$BUILD/run/BIN/BG.PCX" || fail "installed BG.PCX differs"
[ "$(cd "$installed" && find . | sort | tr '\n' ' ')" = ". ./BIN ./BIN/BG.PCX ./ZANTOR.EXE " ] ||
  fail "the installation holds $(cd "$installed" && find . | sort | tr '\n' ' ')"
[ -z "$(ls -A "$WORK/empty/c/BEXUM/BIN")" ] || fail "an empty floppy installed files"
echo "ok: SETUP.EXE in DOSBox: first run, second run, empty floppy, no floppy"
