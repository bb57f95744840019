#!/usr/bin/env bash
# Makes the Debian package of the window game from a build, laid out as the distribution lays
# out its games:
#   /usr/games/zantor                     starts the game from its data folder
#   /usr/lib/games/zantor/zantor          the program (BUILD/zantor, stripped)
#   /usr/share/games/zantor/BIN/BG.PCX    the sprite sheet it reads from its current folder
#   the desktop entry, the hicolor icons, the AppStream metainfo, zantor(6), the copyright
# The dependencies are what dpkg-shlibdeps finds the program linked against.
# Usage: packaging/make_deb.sh BUILD_DIR OUT_DIR; writes OUT_DIR/zantor_VERSION_ARCH.deb.
set -euo pipefail

build=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "make_deb: $*" >&2
  exit 1
}

[ -f "$build/package/package.env" ] || fail "configure the build first (make)"
source "$build/package/package.env"
[ -f "$build/zantor" ] || fail "$build/zantor is missing: the window game is built with SDL2 (make)"
[ -f "$build/run/BIN/BG.PCX" ] || fail "$build/run/BIN/BG.PCX is missing (make)"
for tool in dpkg-deb dpkg-shlibdeps strip gzip; do
  command -v "$tool" >/dev/null || fail "$tool not found; install dpkg-dev and binutils (make test-deps)"
done

arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# dpkg-shlibdeps looks for the package's tree and its name in a source tree's debian/.
root=$stage/src/debian/zantor
# Every file dates from the last commit and belongs to root, so one tree makes one package.
export SOURCE_DATE_EPOCH=$(date -d "$ZANTOR_RELEASE_DATE" +%s)
umask 022

put() { # put MODE SOURCE DEST: one file into the package's tree
  install -D -m "$1" "$2" "$root$3"
}
put 755 "$here/zantor.sh" /usr/games/zantor
put 755 "$build/zantor" /usr/lib/games/zantor/zantor
strip --remove-section=.comment --remove-section=.note --strip-unneeded \
  "$root/usr/lib/games/zantor/zantor"
put 644 "$build/run/BIN/BG.PCX" /usr/share/games/zantor/BIN/BG.PCX
put 644 "$here/zantor.desktop" "/usr/share/applications/$ZANTOR_APP_ID.desktop"
put 644 "$build/package/$ZANTOR_APP_ID.metainfo.xml" \
  "/usr/share/metainfo/$ZANTOR_APP_ID.metainfo.xml"
for size in ${ZANTOR_ICON_SIZES//;/ }; do
  put 644 "$build/package/icons/${size}x$size/apps/zantor.png" \
    "/usr/share/icons/hicolor/${size}x$size/apps/zantor.png"
done
put 644 "$here/lintian-overrides" /usr/share/lintian/overrides/zantor

doc=$root/usr/share/doc/zantor
mkdir -p "$doc" "$root/usr/share/man/man6"
sed -e "s|@ZANTOR_HOMEPAGE@|$ZANTOR_HOMEPAGE|" "$here/copyright" >"$doc/copyright"
gzip -9n <"$here/zantor.6" >"$root/usr/share/man/man6/zantor.6.gz"
# A native package's changelog: one entry for this version, written from the build's facts.
{
  echo "zantor ($ZANTOR_VERSION) unstable; urgency=medium"
  echo
  echo "  * Release $ZANTOR_VERSION of the window game."
  echo
  echo " -- $ZANTOR_MAINTAINER  $(date -R -u -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"
chmod 644 "$doc"/* "$root/usr/share/man/man6/zantor.6.gz"

printf 'Source: zantor\n\nPackage: zantor\nArchitecture: any\n' >"$stage/src/debian/control"
mkdir -p "$root/DEBIAN"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O debian/zantor/usr/lib/games/zantor/zantor |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies"

(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<CONTROL
Package: zantor
Version: $ZANTOR_VERSION
Architecture: $arch
Maintainer: $ZANTOR_MAINTAINER
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Homepage: $ZANTOR_HOMEPAGE
Description: arcade game: dodge the enemies that fall from the sky
 ZANTOR is a small single-player arcade game from the DOS days, in the PC's
 320 x 200, 256-colour mode with its music on the PC speaker, shown in a
 window at the 4:3 shape of a monitor of its time.
 .
 Enemies of three sizes fall from the top of the play field while you move
 your ship left and right along the bottom to keep clear of them. Choose
 EASY, NORMAL or HARD; every enemy that leaves the bottom scores, and one
 that touches you costs a life.
CONTROL
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 755 {} +
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
deb=$out/zantor_${ZANTOR_VERSION}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
