#!/usr/bin/env bash
# The Debian package as the distribution checks it and as a user gets it: make_deb.sh makes
# zantor_VERSION_ARCH.deb with exactly the files listed below, lintian finds nothing to say
# (past the overrides it ships, each with its reason), the desktop entry and the AppStream
# metainfo validate, the icons are one picture at whole multiples, and the package unpacked
# into a scratch root (nothing installed) starts the game from its `zantor` command, showing
# the same start-up screen as the headless runner, recording into the folder it was started
# from and playing that recording back from there.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "needs $tool (bash scripts/deps.sh test)"
done
source "$BUILD/package/package.env"
id=$ZANTOR_APP_ID

deb=$(bash "$SOURCE/packaging/make_deb.sh" "$BUILD" "$WORK/out" 2>"$WORK/make_deb.err") ||
  fail "make_deb.sh failed: $(cat "$WORK/make_deb.err")"
[ -s "$WORK/make_deb.err" ] && fail "make_deb.sh warned: $(cat "$WORK/make_deb.err")"
[ "$deb" = "$WORK/out/zantor_${ZANTOR_VERSION}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is $deb"

# Every file, its mode and owner; directories are left to the paths.
expected="-rwxr-xr-x root/root usr/games/zantor
-rwxr-xr-x root/root usr/lib/games/zantor/zantor
-rw-r--r-- root/root usr/share/applications/$id.desktop
-rw-r--r-- root/root usr/share/doc/zantor/changelog.gz
-rw-r--r-- root/root usr/share/doc/zantor/copyright
-rw-r--r-- root/root usr/share/games/zantor/BIN/BG.PCX
$(for size in 128 16 24 256 32 48 64; do
  echo "-rw-r--r-- root/root usr/share/icons/hicolor/${size}x$size/apps/zantor.png"
done)
-rw-r--r-- root/root usr/share/lintian/overrides/zantor
-rw-r--r-- root/root usr/share/man/man6/zantor.6.gz
-rw-r--r-- root/root usr/share/metainfo/$id.metainfo.xml"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $2, $6 }' |
  LC_ALL=C sort -k3)
[ "$contents" = "$expected" ] ||
  fail "the package holds, against what it should:"$'\n'"$(diff <(echo "$expected") <(echo "$contents"))"

# The dependencies are the libraries the program links, as dpkg-shlibdeps names them.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libstdc++6; do
  [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
done

lintian --display-info --pedantic "$deb" >"$WORK/lintian.out" 2>"$WORK/lintian.err" ||
  fail "lintian failed: $(cat "$WORK/lintian.out" "$WORK/lintian.err")"
[ -s "$WORK/lintian.out" ] && fail "lintian says:"$'\n'"$(cat "$WORK/lintian.out")"

root=$WORK/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" \
  >"$WORK/appstream.out" || fail "the metainfo does not validate: $(cat "$WORK/appstream.out")"
# Shipped under the MIT licence: the copyright file names it as DEP-5 does (Expat) with the
# text of the tree's LICENSE, and the metainfo says MIT.
copyright=$root/usr/share/doc/zantor/copyright
[ "$(sed -n 's/^License: //p' "$copyright" | sort -u)" = Expat ] ||
  fail "the copyright file's licences are $(sed -n 's/^License: //p' "$copyright")"
licence=$(sed -n '/^Permission/,$p' "$SOURCE/LICENSE" | sed 's/^$/./; s/^/ /')
[[ "$(cat "$copyright")" == *"License: Expat"$'\n'"$licence"* ]] ||
  fail "the copyright file lacks LICENSE's text as its Expat licence"
grep -q '<project_license>MIT</project_license>' "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo's project_license is not MIT"
cmp "$root/usr/share/games/zantor/BIN/BG.PCX" "$BUILD/run/BIN/BG.PCX" ||
  fail "the packaged BG.PCX is not the build's"
man --warnings -l "$root/usr/share/man/man6/zantor.6.gz" 2>&1 >/dev/null | grep . &&
  fail "the man page has faults"

# Each icon is the 16-pixel one's ship, each of its pixels a square of whole pixels.
/usr/bin/python3 - "$root/usr/share/icons/hicolor" <<'PY' || fail "the icons are not one crisp picture"
import sys
from PIL import Image
base = Image.open(f"{sys.argv[1]}/16x16/apps/zantor.png")
assert base.mode == "RGBA", base.mode
ship = base.crop(base.getbbox())
for size in (24, 32, 48, 64, 128, 256):
    icon = Image.open(f"{sys.argv[1]}/{size}x{size}/apps/zantor.png")
    assert icon.mode == "RGBA" and icon.size == (size, size), (size, icon.mode, icon.size)
    alphas = set(icon.getchannel("A").getdata())
    assert alphas <= {0, 255}, (size, "soft edges", alphas)
    box = icon.getbbox()
    scale = (box[2] - box[0]) // ship.width
    assert scale == size // 14, (size, "scale", scale)
    drawn = icon.crop(box)
    if drawn.resize(ship.size, Image.NEAREST).resize(drawn.size, Image.NEAREST).tobytes() != drawn.tobytes():
        sys.exit(f"{size}: not whole squares")
    if drawn.resize(ship.size, Image.NEAREST).tobytes() != ship.tobytes():
        sys.exit(f"{size}: another picture")
PY

# The command from the unpacked tree, from a folder that holds no BIN/: it finds its own data,
# and a recording named relative to where the user stands lands there.
start_x
(cd "$WORK" && ZANTOR_RECORD=game.keys exec "$root/usr/games/zantor") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
xprop -id "$WIN" WM_CLASS | grep -q '"zantor"' ||
  fail "the window's class is not the desktop entry's: $(xprop -id "$WIN" WM_CLASS)"
focus "$WIN"
capture start
"$BUILD/zantor-headless" --dir "$root/usr/share/games/zantor" --keys /dev/null \
  --screen "$WORK/start-frame.png" >/dev/null
shows start
keys Down Return
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "EXIT ended the game with status $GAME_STATUS"
[ -s "$WORK/game.keys" ] || fail "ZANTOR_RECORD=game.keys wrote no ./game.keys: $(cat "$WORK/game.err")"
"$BUILD/zantor-headless" --dir "$root/usr/share/games/zantor" --keys "$WORK/game.keys" |
  grep -q '^ended: quit at tick' || fail "the recording does not replay to EXIT: $(cat "$WORK/game.keys")"
# And the command plays it back in the window, named from where the user stands, to EXIT.
(cd "$WORK" && exec "$root/usr/games/zantor" --replay game.keys) 2>"$WORK/game.err" &
GAME_PID=$!
await_window
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "the replay ended with status $GAME_STATUS: $(cat "$WORK/game.err")"
echo "PASS"
