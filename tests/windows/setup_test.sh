#!/usr/bin/env bash
# setup.exe from the Windows zip, run in Wine where A: is the unpacked zip's folder and C: the
# prefix's drive_c: it says what the Linux setup says for the same floppy, byte for byte once
# Windows' CRs are dropped, on a first run, a second run over the installation and without
# the files to copy; it installs exactly the files it was given, and the installed
# C:\BEXUM\ZANTOR.EXE shows the runner's title menu and ends with EXIT, status 0.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"

start_x
wine_boot

# run_setup DIR OUT: setup.exe from DIR, standard output into OUT.
run_setup() {
  local status=0
  (cd "$1" && wine ./setup.exe) >"$2" 2>"$WORK/setup.err" || status=$?
  [ "$status" = 0 ] || fail "setup.exe ended with status $status: $(cat "$WORK/setup.err")"
}
# The Linux setup on the same floppy layout, its C: a folder of its own for each case.
linux() {
  mkdir -p "$WORK/linux-$1"
  env DOS_DRIVE_A="$2" DOS_DRIVE_C="$WORK/linux-$1" "$BUILD/setup" >"$3"
}
same_output() {
  local windows=$1 linux=$2 what=$3
  grep -q $'\r$' "$windows" || fail "$what: the lines do not end in CR LF"
  cmp -s <(tr -d '\r' <"$windows") "$linux" ||
    fail "$what: setup.exe said"$'\n'"$(tr -d '\r' <"$windows")"$'\n'"Linux said"$'\n'"$(cat "$linux")"
}

[ ! -e "$C/BEXUM" ] || fail "the fresh prefix has a C:\\BEXUM already"
run_setup "$ZIPPED" "$WORK/first.txt"
linux first "$ZIPPED" "$WORK/linux-first.txt"
same_output "$WORK/first.txt" "$WORK/linux-first.txt" "first run"
[ "$(wc -l <"$WORK/first.txt")" = 4 ] || fail "the first run said $(wc -l <"$WORK/first.txt") lines"

installed=$C/BEXUM
cmp "$installed/ZANTOR.EXE" "$ZIPPED/files/BEXUM/ZANTOR.EXE" || fail "installed ZANTOR.EXE differs"
cmp "$installed/BIN/BG.PCX" "$ZIPPED/files/BEXUM/BIN/BG.PCX" || fail "installed BG.PCX differs"
cmp "$ZIPPED/files/BEXUM/BIN/BG.PCX" "$BUILD/run/BIN/BG.PCX" || fail "the zip's BG.PCX is not the build's"
[ "$(cd "$installed" && find . | sort | tr '\n' ' ')" = ". ./BIN ./BIN/BG.PCX ./ZANTOR.EXE " ] ||
  fail "the installation holds $(cd "$installed" && find . | sort | tr '\n' ' ')"

# A second run over it: the folders exist, the files are copied afresh. A file of the user's
# that has the temporary copy's name is left as it is: the copy takes the next name.
printf 'mine' >"$installed/ZANTOR.EX\$"
run_setup "$ZIPPED" "$WORK/second.txt"
linux first "$ZIPPED" "$WORK/linux-second.txt"
same_output "$WORK/second.txt" "$WORK/linux-second.txt" "second run"
cmp "$installed/ZANTOR.EXE" "$ZIPPED/files/BEXUM/ZANTOR.EXE" || fail "ZANTOR.EXE differs after the second run"
[ "$(cat "$installed/ZANTOR.EX\$")" = mine ] || fail "the second run changed the user's ZANTOR.EX\$"
rm "$installed/ZANTOR.EX\$"
[ "$(cd "$installed" && find . | sort | tr '\n' ' ')" = ". ./BIN ./BIN/BG.PCX ./ZANTOR.EXE " ] ||
  fail "the second run left $(cd "$installed" && find . | sort | tr '\n' ' ')"

# setup.exe alone, with nothing to copy: the installation is left as it was.
mkdir -p "$WORK/alone"
cp "$ZIPPED/setup.exe" "$WORK/alone/"
before=$(cd "$installed" && find . -type f -exec md5sum {} + | sort)
run_setup "$WORK/alone" "$WORK/alone.txt"
linux first "$WORK/alone" "$WORK/linux-alone.txt"
same_output "$WORK/alone.txt" "$WORK/linux-alone.txt" "nothing to copy"
[ "$(cd "$installed" && find . -type f -exec md5sum {} + | sort)" = "$before" ] ||
  fail "a run with nothing to copy changed the installation"

# The installed game, started from its folder as the README says: the title menu, then EXIT.
frame title "" --time 946728006
wine_game "$installed" ZANTOR_TIME=946728006
sleep 1
capture title
shows title
keys Down Return
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "EXIT ended the installed game with status $GAME_STATUS"
echo "PASS"
