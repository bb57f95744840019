#!/usr/bin/env bash
# zantor.exe with the names a Windows user outside English has, each in a folder of its own
# named in letters outside the ANSI code page: the settings in such an %APPDATA% keep full
# screen from one start to the next; --replay plays a key script from such a folder; PrintScreen
# saves both pictures into such a Pictures folder; unpacked into such a folder, the game
# shows its title menu, its picture read from there, and setup.exe installs from there the
# files it holds.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"
# Wine reads the command line and the environment in the locale's encoding.
export LC_ALL=C.UTF-8

SEED=946728006
cases=(
  "settings Jörg"
  "replay Запись"
  "pictures Картинки"
  "unpacked Игра"
  "installer Установка"
)
window_is() { [ "$(window_size)" = "$1" ]; }
start_x 1280x1024
wine_boot
frame title "" --time $SEED
frame exit "wait Down\n" --time $SEED

# game_in FOLDER ARGUMENT...: zantor.exe started in FOLDER through cmd, which sets APPDATA
# first when $APPDATA_IS is set (Wine sets its own in each program it starts); sets GAME_PID
# and WIN.
game_in() {
  local dir=$1 line=zantor.exe
  shift
  [ -n "${APPDATA_IS:-}" ] && line="set APPDATA=$APPDATA_IS&& $line"
  # The sound goes to a file: Wine's own sound drivers have nothing to play on here.
  (cd "$dir" && exec env ZANTOR_TIME=$SEED SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$(windows_path "$WORK/sound.raw")" wine cmd /c "$line" "$@") \
    >"$WORK/game.out" 2>"$WORK/game.err" &
  GAME_PID=$!
  await 60 game_window || fail "no window appeared"
  focus "$WIN"
  sleep 1
}

# end_game CASE: EXIT in the title menu, as a player ends it.
end_game() {
  keys Down Return
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "$1: the game ended with status $GAME_STATUS: $(cat "$WORK/game.err")"
}

case_settings() {
  local folder=$1
  mkdir -p "$folder"
  APPDATA_IS=$(windows_path "$folder")
  game_in "$ZIPPED"
  window_is 960x720 || fail "settings: the first start is not in a window: $(window_size)"
  keys alt+Return
  await window_is 1280x1024 || fail "settings: Alt+Enter did not fill the screen"
  end_game settings
  grep -qx 'fullscreen = yes' "$folder/zantor/zantor.conf" ||
    fail "settings: no fullscreen in $folder/zantor/zantor.conf"
  game_in "$ZIPPED"
  await window_is 1280x1024 || fail "settings: the second start forgot fullscreen: $(window_size)"
  end_game settings
  APPDATA_IS=
  grep -q . "$WORK/game.err" && fail "settings: the game said: $(cat "$WORK/game.err")"
  return 0
}

case_replay() {
  local folder=$1
  mkdir -p "$folder"
  printf 'time %s\nwait Down\n' $SEED >"$folder/game.keys"
  game_in "$ZIPPED" --replay "$(windows_path "$folder/game.keys")"
  capture exit
  shows exit
  keys Return
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "replay: the game ended with status $GAME_STATUS: $(cat "$WORK/game.err")"
}

case_pictures() {
  local folder=$1
  mkdir -p "$folder"
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v 'My Pictures' /t REG_EXPAND_SZ /d "$(windows_path "$folder")" /f >/dev/null 2>&1
  game_in "$ZIPPED"
  xdotool key Print
  await 10 eval 'ls "$folder"/zantor-*-1600x1200.png >/dev/null 2>&1' ||
    fail "pictures: no screenshot in $folder: $(cat "$WORK/game.err")"
  end_game pictures
  [ "$(ls "$folder" | grep -c '^zantor-.*\.png$')" = 2 ] || fail "pictures: not two PNGs: $(ls "$folder")"
}

case_unpacked() {
  local folder=$1
  (cd "$WORK" && python3 -m zipfile -e "$ZIP" "$folder")
  game_in "$folder"
  capture title
  shows title
  end_game unpacked
  grep -q . "$WORK/game.err" && fail "unpacked: the game said: $(cat "$WORK/game.err")"
  return 0
}

case_installer() {
  local folder=$1
  (cd "$WORK" && python3 -m zipfile -e "$ZIP" "$folder")
  (cd "$folder" && wine ./setup.exe) >"$WORK/setup.out" 2>"$WORK/setup.err" ||
    fail "installer: setup.exe ended with status $?: $(cat "$WORK/setup.err")"
  cmp -s "$C/BEXUM/ZANTOR.EXE" "$folder/files/BEXUM/ZANTOR.EXE" &&
    cmp -s "$C/BEXUM/BIN/BG.PCX" "$folder/files/BEXUM/BIN/BG.PCX" ||
    fail "installer: C:\\BEXUM does not hold the files of $folder: $(tr -d '\r' <"$WORK/setup.out")"
}

# ONLY=NAME runs that case alone, to look at one that fails.
for c in "${cases[@]}"; do
  [ -n "${ONLY:-}" ] && [[ $c != "$ONLY "* ]] && continue
  read -r name folder <<<"$c"
  "case_$name" "$WORK/$folder"
  echo "ok: $name in $folder"
done
echo "PASS"
