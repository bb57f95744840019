#!/usr/bin/env bash
# The package installed and removed as a user does it, on a machine the test may change (CI's,
# which sets ZANTOR_INSTALL_TESTS=1 and runs as root): dpkg -i puts the game on the path and
# the menu's command starts it showing the start-up screen; dpkg -r leaves every folder the
# package touched as it was. The package is removed again whatever happens, and a machine
# that already has a zantor package installed is left alone.
if [ "$(id -u)" -ne 0 ] || [ "${ZANTOR_INSTALL_TESTS:-}" != 1 ]; then
  echo "SKIP: installs a package: needs root and ZANTOR_INSTALL_TESTS=1 (as CI sets)"
  exit 77
fi
STOP_PIDS_OF="GAME_PID"
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
source "$BUILD/package/package.env"

status() { # what dpkg knows of zantor: not-installed, installed, half-installed, ...
  dpkg-query -W -f='${db:Status-Status}' zantor 2>/dev/null || echo not-installed
}
[ "$(status)" = not-installed ] ||
  fail "a zantor package is on this machine already ($(status)); remove it first (dpkg -r zantor)"

# dpkg waits for no one: another package manager at work makes it fail at once, so try again.
dpkg_retry() {
  for _ in $(seq 60); do
    dpkg "$@" >>"$WORK/dpkg.log" 2>&1 && return 0
    grep -q 'lock' "$WORK/dpkg.log" || return 1
    sleep 0.5
  done
  return 1
}

touched="/usr/games /usr/lib/games /usr/share/games /usr/share/applications
  /usr/share/icons/hicolor /usr/share/metainfo /usr/share/man/man6 /usr/share/doc
  /usr/share/lintian/overrides /var/lib/dpkg/info"
snapshot() { # every name under the folders the package puts files in, with its type
  for dir in $touched; do
    [ -e "$dir" ] && find "$dir" -printf '%y %p\n' || echo "none $dir"
  done | LC_ALL=C sort
}

deb=$(bash "$SOURCE/packaging/make_deb.sh" "$BUILD" "$WORK/out") || fail "make_deb.sh failed"
snapshot >"$WORK/before"
remove_again() {
  [ "$(status)" = not-installed ] && return
  dpkg --purge zantor >/dev/null 2>&1 || echo "could not remove zantor: dpkg --purge zantor" >&2
}
trap 'remove_again; cleanup' EXIT
dpkg_retry -i "$deb" || fail "dpkg -i failed: $(cat "$WORK/dpkg.log")"
[ "$(status)" = installed ] || fail "after dpkg -i zantor is $(status)"

# A desktop user's path, where the menu looks for the entry's command.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
found=$(PATH=$user_path command -v zantor) || true
[ "$found" = /usr/games/zantor ] || fail "zantor on the path is '$found'"
[ "$(man -w zantor)" = /usr/share/man/man6/zantor.6.gz ] || fail "man zantor finds $(man -w zantor)"

# The menu's command, from the installed desktop entry, run from a folder that holds no BIN/.
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$ZANTOR_APP_ID.desktop")
start_x
(cd "$WORK" && PATH=$user_path exec sh -c "$exec_line") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
focus "$WIN"
capture start
"$BUILD/zantor-headless" --dir /usr/share/games/zantor --keys /dev/null \
  --screen "$WORK/start-frame.png" >/dev/null
shows start
keys Down Return
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "EXIT ended the game with status $GAME_STATUS"

dpkg_retry -r zantor || fail "dpkg -r failed: $(cat "$WORK/dpkg.log")"
[ "$(status)" = not-installed ] || fail "after dpkg -r zantor is $(status)"
snapshot >"$WORK/after"
cmp -s "$WORK/before" "$WORK/after" ||
  fail "dpkg -r left behind:"$'\n'"$(diff "$WORK/before" "$WORK/after")"
echo "PASS"
