#!/usr/bin/env bash
# Builds the page, BUILD/web/zantor.html, with Emscripten in BUILD/web-cmake, and beside it what
# a browser needs to install it and play it offline: the web app manifest, its icons (drawn by
# the host's icon_render from the desktop icon's art) and the service worker. The host build in
# BUILD must have painted BUILD/run/BIN/BG.PCX and built icon_render first.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
jobs=${2:-4}
icon_render=$build/cmake/tools/icon_render
for need in "$build/run/BIN/BG.PCX" "$icon_render"; do
  if [ ! -f "$need" ]; then
    echo "build_web: $need is missing: build the host tools first (make build)" >&2
    exit 1
  fi
done
web=$build/web
mkdir -p "$web" "$build/web-cmake"
for size in 32 192 512; do
  "$icon_render" "$src/art/player.txt" "$size" "$build/web-cmake/zantor-$size.png"
done
cp "$build/web-cmake/zantor-192.png" "$build/web-cmake/zantor-512.png" "$web/"
base64 -w0 "$build/web-cmake/zantor-32.png" >"$build/web-cmake/favicon.b64.new"
# Only a changed icon makes the page be built again.
cmp -s "$build/web-cmake/favicon.b64.new" "$build/web-cmake/favicon.b64" ||
  mv "$build/web-cmake/favicon.b64.new" "$build/web-cmake/favicon.b64"
rm -f "$build/web-cmake/favicon.b64.new"
# Debian's Emscripten finds its JavaScript tools only through Debian's node modules folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if ! grep -q '^ZANTOR_WEB_FAVICON:' "$build/web-cmake/CMakeCache.txt" 2>/dev/null; then
  emcmake cmake -S "$src" -B "$build/web-cmake" -DCMAKE_BUILD_TYPE=MinSizeRel -DZANTOR_WEB=ON \
    -DZANTOR_HEADLESS=OFF -DZANTOR_WINDOW=OFF -DZANTOR_TOOLS=OFF -DZANTOR_TESTS=OFF \
    -DZANTOR_WEB_SHEET="$build/run/BIN/BG.PCX" -DZANTOR_WEB_DIR="$web" \
    -DZANTOR_WEB_FAVICON="$build/web-cmake/favicon.b64" >/dev/null
fi
# Only the page: the DOS programs this configuration also knows are the host build's business.
cmake --build "$build/web-cmake" -j "$jobs" --target zantor-web
# The manifest says what the desktop entry says; the worker's cache is named by the page it
# keeps.
summary=$(sed -n 's/^Comment=//p' "$src/packaging/zantor.desktop")
sed "s|@SUMMARY@|$summary|" "$src/platform/web/zantor.webmanifest" >"$web/zantor.webmanifest"
bash "$src/scripts/web_worker.sh" "$web"
