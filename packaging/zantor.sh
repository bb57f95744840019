#!/bin/sh
# Starts the game from its data folder, since it reads BIN/BG.PCX from its current directory.
# The folders are found from this script's own place (PREFIX/games), so an unpacked tree runs
# as the installed one does.
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
here=$(pwd)

# The paths a user gives mean the folder the user stands in, not the data folder.
absolute() {
  case $1 in
    /* | '') printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}
# The instruments' files (the table in platform/instruments/instruments.cpp) and the test pad.
for name in ZANTOR_TRACE ZANTOR_SOUND ZANTOR_STEP_LOG ZANTOR_RECORD ZANTOR_TEST_PAD; do
  eval "value=\${$name-}"
  [ -n "$value" ] && export "$name=$(absolute "$value")"
done
replay_next=
for arg do
  shift
  if [ -n "$replay_next" ]; then
    arg=$(absolute "$arg")
    replay_next=
  fi
  case $arg in
    --replay) replay_next=1 ;;
    --replay=*) arg=--replay=$(absolute "${arg#--replay=}") ;;
  esac
  set -- "$@" "$arg"
done

cd "$prefix/share/games/zantor" || exit 1
exec "$prefix/lib/games/zantor/zantor" "$@"
