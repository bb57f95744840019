#!/usr/bin/env bash
# Builds the game and the installer as 16-bit real-mode DOS programs with the system's g++:
#   OUT/ZANTOR.EXE, OUT/SETUP.EXE          the programs (flat images loaded at 100h)
#   OUT/probe/ZANTOR.EXE                   the game's test build (keys from a file, frames
#                                          and the ROM font written to files)
#   OUT/probe/CRTFILES.EXE                 a test of the runtime's files and formatting
# The same game/ and setup/ sources as every other build; platform/dos/ is the machine, and
# tests/dos/ holds the test build's probe.
# Never the host's libgcc or libc: their 32-bit code hangs in real mode.
# Usage: scripts/build_dos.sh [OUT_DIR]  (default build/dos)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/dos}
mkdir -p "$out/obj" "$out/probe/obj"

mapfile -t freestanding < <(grep -v '^#' platform/freestanding.flags)
flags=(-m16 -march=i386 -std=c++20 -Os -ffreestanding "${freestanding[@]}" -nostdlib
  -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
  -fno-threadsafe-statics -ffunction-sections -fdata-sections -Wall -Wextra -Werror
  -DZANTOR_REAL_MODE -Iplatform/include)

# compile OBJDIR SOURCE EXTRA_FLAGS... -> prints the object's path
compile() {
  local dir=$1 src=$2
  shift 2
  local obj
  obj=$dir/$(echo "$src" | tr / _).o
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find platform/include platform/dos \
    platform/input game tests/dos -name '*.h' -newer "$obj" -print -quit)" ] || [ "$0" -nt "$obj" ]; then
    g++ "${flags[@]}" "$@" -c "$src" -o "$obj"
  fi
  echo "$obj"
}

# link NAME.EXE OBJECTS...
link() {
  local exe=$1
  shift
  ld -m elf_i386 --gc-sections -z noexecstack --no-warn-rwx-segments -T platform/dos/dos.ld -o "$exe.elf" "$@"
  objcopy -O binary "$exe.elf" "$exe"
}

platform_sources=(platform/dos/start.S platform/dos/dos.cpp platform/dos/dos_files.cpp
  platform/dos/dos_crt.cpp platform/dos/dos_format.cpp platform/common/rng.cpp)
mapfile -t game_sources < <(grep -v '^#' game/sources.txt | sed 's|^|game/|')

game_objs=()
for src in "${game_sources[@]}"; do game_objs+=("$(compile "$out/obj" "$src" -Igame)"); done
platform_objs=()
for src in "${platform_sources[@]}"; do platform_objs+=("$(compile "$out/obj" "$src" -Iplatform)"); done
setup_obj=$(compile "$out/obj" setup/setup.cpp -Isetup)

link "$out/ZANTOR.EXE" "${game_objs[@]}" "${platform_objs[@]}"
link "$out/SETUP.EXE" "$setup_obj" "${platform_objs[@]}"

probe_objs=()
# The probe reads the runner's key scripts, by the one table of the PC's key names.
for src in "${platform_sources[@]}" platform/input/pc_keys.cpp tests/dos/dos_probe.cpp; do
  probe_objs+=("$(compile "$out/probe/obj" "$src" -Iplatform -Itests/dos -DZANTOR_DOS_PROBE)")
done
link "$out/probe/ZANTOR.EXE" "${game_objs[@]}" "${probe_objs[@]}"
link "$out/probe/CRTFILES.EXE" "$(compile "$out/probe/obj" tests/dos/crt_files.cpp)" \
  "${platform_objs[@]}"

for exe in "$out/ZANTOR.EXE" "$out/SETUP.EXE"; do
  echo "$exe: $(stat -c %s "$exe") bytes"
done
