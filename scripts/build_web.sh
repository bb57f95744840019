#!/usr/bin/env bash
# Builds the page, BUILD/web/zantor.html, with Emscripten in BUILD/web-cmake. The host build
# in BUILD must have painted BUILD/run/BIN/BG.PCX first.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
jobs=${2:-4}
if [ ! -f "$build/run/BIN/BG.PCX" ]; then
  echo "build_web: $build/run/BIN/BG.PCX is missing: build the host tools first (make build)" >&2
  exit 1
fi
# Debian's Emscripten finds its JavaScript tools only through Debian's node modules folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$build/web-cmake/CMakeCache.txt" ]; then
  emcmake cmake -S "$src" -B "$build/web-cmake" -DCMAKE_BUILD_TYPE=MinSizeRel -DZANTOR_WEB=ON \
    -DZANTOR_HEADLESS=OFF -DZANTOR_WINDOW=OFF -DZANTOR_TOOLS=OFF -DZANTOR_TESTS=OFF \
    -DZANTOR_WEB_SHEET="$build/run/BIN/BG.PCX" -DZANTOR_WEB_DIR="$build/web" >/dev/null
fi
# Only the page: the DOS programs this configuration also knows are the host build's business.
cmake --build "$build/web-cmake" -j "$jobs" --target zantor-web
