#!/bin/sh
# The game reads BIN/BG.PCX from its current directory, so it starts from its data folder.
cd /usr/share/games/zantor || exit 1
exec /usr/lib/games/zantor/zantor "$@"
