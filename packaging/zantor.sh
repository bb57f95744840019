#!/bin/sh
# Starts the game from its data folder, since it reads BIN/BG.PCX from its current directory.
# The folders are found from this script's own place (PREFIX/games), so an unpacked tree runs
# as the installed one does.
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
cd "$prefix/share/games/zantor" || exit 1
exec "$prefix/lib/games/zantor/zantor" "$@"
