#!/usr/bin/env bash
# The DOS C runtime under the installer, in DOSBox: a test program (tests/dos/crt_files.cpp)
# runs each stream and file operation on a DOSBox drive and prints what it got, in DOS text
# form; its exit status comes back through errorlevel.
source "$(dirname "$0")/dos_lib.sh"
[ -f "$BUILD/dos/probe/CRTFILES.EXE" ] || fail "$BUILD/dos/probe/CRTFILES.EXE is missing"

mkdir -p "$WORK/c"
cp "$BUILD/dos/probe/CRTFILES.EXE" "$WORK/c/"
printf '%s\r\n' 'crtfiles.exe > out.txt' 'if errorlevel 4 goto other' 'if errorlevel 3 goto three' \
  ':other' 'echo status other > status.txt' 'goto end' ':three' 'echo status 3 > status.txt' \
  ':end' >"$WORK/c/RUN.BAT"
dos_conf crt "mount c $WORK/c
c:
call run.bat"
dos_start crt
dos_wait_all

[ -f "$WORK/c/OUT.TXT" ] || fail "the program wrote nothing: $(tail -3 "$WORK/crt.log")"
[ "$(grep -c $'\r$' "$WORK/c/OUT.TXT")" -eq "$(wc -l <"$WORK/c/OUT.TXT")" ] ||
  fail "not every line ends in CR LF"
expected='create new: yes
write: yes
commit: yes
close: yes
create new over a file: no
append: yes
read back: abcde (error 0)
open read/write: abcde (error 0)
read/write, no file: (none)
read, no file: (none)
write old: yes
rename over old: yes
renamed: abcde (error 0)
old name: (none)
write other: yes
rename, no file: no
left in place: other (error 0)
name taken: yes
name taken, no file: no
remove: yes
remove again: no
make directory: yes
make it again: no
name taken, a directory: yes
name taken, no path: no
open a directory: (none)
open a directory to write: no
format: -42|1234567890|text|    7|8  |-0009|40000|beef|z|% (50)
cut: abc (6)'
got=$(tr -d '\r' <"$WORK/c/OUT.TXT")
[ "$got" = "$expected" ] || fail "the runtime said:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
[ "$(tr -d '\r\n ' <"$WORK/c/STATUS.TXT")" = status3 ] || fail "main's status did not reach DOS"
[ "$(cat "$WORK/c/OLD.TXT" 2>/dev/null || true)" = "" ] || fail "OLD.TXT was not removed"
echo "ok: the DOS runtime's streams, files, directories and formatting in DOSBox"
