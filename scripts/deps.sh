#!/usr/bin/env bash
# Installs the Debian packages the project needs and does not find: "build" for building and
# playing, "deb" for making the Debian package as well, "windows" for the Windows programs
# (make windows), "test" for the whole test suite too (which plays the Windows ones in Wine).
# Without root it prints the apt-get command.
set -euo pipefail

build_packages=(cmake make g++ pkg-config libsdl2-dev libpulse-dev libx11-dev libxext-dev libpng-dev zlib1g-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev libunicorn-dev xvfb libgl1-mesa-dri xauth xdotool
  x11-utils openbox imagemagick ffmpeg mtools dosfstools python3 python3-pil python3-numpy sox
  clang libclang-rt-14-dev lintian desktop-file-utils appstream dosbox faketime g++-multilib
  pulseaudio pulseaudio-utils strace)
deb_packages=(dpkg-dev binutils)
# The cross compiler, dpkg-source for SDL2's source package, Wine to run what they make, and
# icoutils to make the programs' icon and read their resources back.
windows_packages=(g++-mingw-w64-x86-64 dpkg-dev xz-utils python3 wine wine64 icoutils)

# The page: Emscripten builds it; the tests play it in Chromium, Firefox ESR and WebKitGTK's
# MiniBrowser (through its WebDriver), driven from node; npm brings the drivers.
test_packages+=(emscripten chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  deb) wanted+=("${deb_packages[@]}") ;;
  windows) wanted+=("${windows_packages[@]}") ;;
  test)
    wanted+=("${deb_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}")
    # A node installed some other way stays: Debian's nodejs and npm cannot be installed over it.
    command -v node >/dev/null || wanted+=(nodejs)
    command -v npm >/dev/null || wanted+=(npm)
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo ${command[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${command[@]}"
