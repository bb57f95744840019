#!/usr/bin/env bash
# Installs the Debian packages the project needs and does not find: "build" for building and
# playing, "test" for the whole test suite as well. Without root it prints the apt-get command.
set -euo pipefail

build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool
  x11-utils openbox imagemagick mtools dosfstools python3 python3-pil python3-numpy sox clang
  libclang-rt-14-dev pulseaudio pulseaudio-utils)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then wanted+=("${test_packages[@]}"); fi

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
