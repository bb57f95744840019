#!/usr/bin/env bash
# Builds the game and the installer for 64-bit Windows with Debian's MinGW-w64, into BUILD/windows:
#   zantor.exe, BIN\BG.PCX     the game, ready to play from the unpacked folder
#   setup.exe, files\BEXUM\    the installer at the root of the floppy's layout, beside what
#                              it copies (files\BEXUM\ZANTOR.EXE, files\BEXUM\BIN\BG.PCX)
#   README.txt                 for players
#   zantor-VERSION-win64.zip   all of the above (VERSION from project() in CMakeLists.txt)
# SDL2 is built once from Debian's own source package (apt-get source libsdl2) into
# BUILD/sdl2-win64 and kept there; nothing else is fetched. The programs link SDL2, the C++
# runtime and the threads library in whole, so each is one .exe that needs no DLL of ours.
# The zip is the same, byte for byte, for the same commit.
# Both programs carry the desktop icon, drawn by the host build at each size, a version block
# and a manifest (packaging/windows/resources.cmake).
# Usage: scripts/build_windows.sh BUILD_DIR [JOBS]  (BUILD_DIR/run/BIN/BG.PCX and the desktop
# icons in BUILD_DIR/package/icons must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
jobs=${2:-$(nproc)}
toolchain=$PWD/platform/win32/mingw-w64.cmake
sheet=$build/run/BIN/BG.PCX
[ -f "$sheet" ] || { echo "build_windows: $sheet is missing (make build first)" >&2; exit 1; }
icons=$build/package/icons
[ -f "$icons/256x256/apps/zantor.png" ] || {
  echo "build_windows: the desktop icons in $icons are missing (make build first)" >&2; exit 1; }
command -v icotool >/dev/null || {
  echo "build_windows: no icotool (bash scripts/deps.sh windows)" >&2; exit 1; }
command -v x86_64-w64-mingw32-g++-posix >/dev/null || {
  echo "build_windows: no MinGW-w64 compiler (bash scripts/deps.sh windows)" >&2; exit 1; }

# ---- SDL2, from the source of the version Debian ships ------------------------------------
sdl=$build/sdl2-win64
if [ ! -f "$sdl/install/lib/cmake/SDL2/SDL2Config.cmake" ]; then
  rm -rf "$sdl"
  mkdir -p "$sdl/apt/sources.list.d" "$sdl/apt/lists/partial" "$sdl/apt/cache/archives/partial" \
    "$sdl/source"
  # A deb-src entry for every deb entry of this machine's own apt sources, in a private apt
  # state: the machine's configuration is left as it is, and no address is written down here.
  bash scripts/deb_src_entries.sh >"$sdl/apt/sources.list.d/deb-src.sources"
  apt_options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$sdl/apt/sources.list.d"
    -o "Dir::State::Lists=$sdl/apt/lists" -o "Dir::Cache=$sdl/apt/cache" -o Debug::NoLocking=1)
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
  apt-get "${apt_options[@]}" update >"$sdl/apt.log" 2>&1 ||
    { cat "$sdl/apt.log" >&2; echo "build_windows: apt-get update for the sources failed" >&2; exit 1; }
  (cd "$sdl/source" && apt-get "${apt_options[@]}" source libsdl2) >>"$sdl/apt.log" 2>&1 ||
    { cat "$sdl/apt.log" >&2; echo "build_windows: apt-get source libsdl2 failed" >&2; exit 1; }
  src=$(find "$sdl/source" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  # Static only, without its tests; paths inside the objects are made relative, so the
  # programs do not depend on where the build folder lies.
  cmake -S "$src" -B "$sdl/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl/install" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$src=sdl2" >"$sdl/cmake.log" 2>&1 ||
    { cat "$sdl/cmake.log" >&2; exit 1; }
  cmake --build "$sdl/build" -j "$jobs" >>"$sdl/cmake.log" 2>&1 || { tail -40 "$sdl/cmake.log" >&2; exit 1; }
  cmake --install "$sdl/build" >>"$sdl/cmake.log" 2>&1
  echo "build_windows: SDL2 built from $(basename "$src") into $sdl"
fi

# ---- The programs -------------------------------------------------------------------------
cross=$build/windows-cmake
# The icon: each size as drawn, the 256-pixel one kept as PNG (as Windows' own are), the
# smaller ones as bitmaps, which every version of Explorer reads.
mkdir -p "$cross"
small=()
for size in 16 24 32 48 64 128; do small+=("$icons/${size}x${size}/apps/zantor.png"); done
icotool -c -o "$cross/zantor.ico.new" "${small[@]}" --raw="$icons/256x256/apps/zantor.png"
# Left as it was when it did not change, so the programs are not linked again for nothing.
if cmp -s "$cross/zantor.ico.new" "$cross/zantor.ico"; then rm "$cross/zantor.ico.new"
else mv "$cross/zantor.ico.new" "$cross/zantor.ico"; fi
# MinGW's GCC 12 takes a literal + std::string for an overlapping copy (its bug 105329).
cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DZANTOR_HEADLESS=OFF -DZANTOR_TOOLS=OFF -DZANTOR_TESTS=OFF -DZANTOR_WINDOW=ON \
  -DSDL2_DIR="$sdl/install/lib/cmake/SDL2" -DZANTOR_WINDOWS_ICON="$cross/zantor.ico" \
  -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$PWD=. -Wno-restrict" \
  -DCMAKE_EXE_LINKER_FLAGS="-static -s -Wl,--no-insert-timestamp" >/dev/null
cmake --build "$cross" -j "$jobs" --target zantor setup
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cross/CMakeCache.txt")

# ---- What goes into the zip ---------------------------------------------------------------
# The floppy's tree (scripts/floppy_tree.sh), and the game beside it ready to play.
out=$build/windows
bash scripts/floppy_tree.sh "$out" "$cross/setup.exe" setup.exe "$cross/zantor.exe" "$sheet"
mkdir -p "$out/BIN"
cp "$cross/zantor.exe" "$out/"
cp "$sheet" "$out/BIN/BG.PCX"
# Notepad of every Windows version shows CR LF line ends.
sed "s/@VERSION@/$version/; s/\$/\r/" packaging/windows/README.txt >"$out/README.txt"

zip=zantor-$version-win64.zip
python3 - "$out" "$zip" <<'PY'
import os, sys, zipfile
out, name = sys.argv[1], sys.argv[2]
files = []
for root, _, names in os.walk(out):
    for n in names:
        path = os.path.join(root, n)
        rel = os.path.relpath(path, out).replace(os.sep, "/")
        if rel != name:
            files.append(rel)
# Names in one order and one fixed time, so the same files make the same zip.
with zipfile.ZipFile(os.path.join(out, name), "w") as z:
    for rel in sorted(files):
        info = zipfile.ZipInfo(rel, date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        info.create_system = 0
        with open(os.path.join(out, rel), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
PY
for f in zantor.exe setup.exe "$zip"; do echo "$out/$f: $(stat -c %s "$out/$f") bytes"; done
