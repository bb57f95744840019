#!/usr/bin/env bash
# Both boundary checks fail, naming the file and what crosses, on each way game or installer
# code can reach into the machine, and pass on the same tree without it: the include check on
# what a file includes, the call check on what the compiled objects call.
# Usage: crossing_test.sh SOURCE_DIR [CXX]
set -euo pipefail
src=$1
cxx=${2:-g++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/game/gfx" "$work/game/flow" "$work/setup" "$work/platform/include" "$work/platform/pc"
touch "$work/platform/include/platform.h" "$work/platform/pc/backend.h" "$work/game/gfx/screen.h"
cat > "$work/game/flow/good.cpp" <<'CPP'
#include <cstdint>
#include "gfx/screen.h"
#include "platform.h"
CPP
printf '#include <cstdint>\n#include "platform.h"\n' > "$work/setup/setup.cpp"
# Inside the platform: the emulated PC on the interface, and an instrument reading input/.
mkdir -p "$work/platform/sdl" "$work/platform/input" "$work/platform/instruments"
touch "$work/platform/sdl/sdl_x11.h" "$work/platform/input/pc_keys.h"
printf '#include "pc/backend.h"\n#include "platform.h"\n' > "$work/platform/pc/pc.cpp"
printf '#include "pc/backend.h"\n#include "input/pc_keys.h"\n' > "$work/platform/instruments/trace.cpp"
printf '#include "pc/backend.h"\n' > "$work/platform/input/replay.cpp"
python3 "$src/scripts/check_includes.py" "$work"

fail=0
# WHAT WHAT-THE-MESSAGE-NAMES COMMAND...: the command fails, and its message names the fault.
expect_fault() {
  local what=$1 names=$2 out
  shift 2
  if out=$("$@" 2>&1); then
    echo "FAIL: $what passed the check"
    fail=1
  elif ! grep -qF -- "$names" <<<"$out"; then
    echo "FAIL: $what: the message does not name '$names': $out"
    fail=1
  else
    echo "ok: $(head -1 <<<"$out")"
  fi
}

# FILE TEXT-TO-ADD WHAT-THE-MESSAGE-NAMES: the include check fails on the tree with the text
# added; the tree is put back afterwards.
expect_include_fault() {
  local file=$work/$1
  cp "$file" "$file.orig"
  printf '%s\n' "$2" >>"$file"
  expect_fault "'$2' in $1" "$3" python3 "$src/scripts/check_includes.py" "$work"
  mv "$file.orig" "$file"
}

#                    file                text added                           the fault names
expect_include_fault game/flow/good.cpp '#include "backend.h"'                'game/flow/good.cpp:4: includes "backend.h"'
expect_include_fault game/flow/good.cpp '#include "pc/backend.h"'             'includes "pc/backend.h"'
expect_include_fault game/flow/good.cpp '#include <unistd.h>'                 'includes <unistd.h>'
expect_include_fault game/flow/good.cpp '#include <cstdio>'                   'includes <cstdio>'
expect_include_fault game/flow/good.cpp '#include "../../platform/pc/backend.h"' 'includes "../../platform'
expect_include_fault game/flow/good.cpp "#include \"$work/platform/pc/backend.h\"" "includes \"$work/platform"
# An absolute path fails even to the program's own header: the include path decides nothing.
expect_include_fault game/flow/good.cpp "#include \"$work/game/gfx/screen.h\"" "includes \"$work/game"
expect_include_fault game/flow/good.cpp '#include_next <cstdint>'             'game/flow/good.cpp:4: uses #include_next'
expect_include_fault game/flow/good.cpp '#import "gfx/screen.h"'              'uses #import'
expect_include_fault game/flow/good.cpp $'#define MACHINE "pc/backend.h"\n#include MACHINE' \
  'game/flow/good.cpp:5: includes through the macro MACHINE'
expect_include_fault game/flow/good.cpp $'#inc\\\nlude <SDL.h>'             'game/flow/good.cpp:4: includes <SDL.h>'
expect_include_fault game/flow/good.cpp '%:include <SDL.h>'                   'includes <SDL.h>'
expect_include_fault setup/setup.cpp    '#include "gfx/screen.h"'             'setup/setup.cpp:3'
expect_include_fault setup/setup.cpp    '#  include <SDL.h>'                  'includes <SDL.h>'
# Between the platform's own folders: a lower one reaching up into a backend or an instrument.
expect_include_fault platform/pc/pc.cpp '#include "sdl/sdl_x11.h"' \
  'platform/pc/pc.cpp:3: includes "sdl/sdl_x11.h", but pc/ may include only'
expect_include_fault platform/pc/pc.cpp '#include "../sdl/sdl_x11.h"'         'includes "../sdl/sdl_x11.h", but pc/'
expect_include_fault platform/input/replay.cpp '#include "instruments/trace.h"' \
  'platform/input/replay.cpp:2: includes "instruments/trace.h", but input/ may include only'
expect_include_fault platform/pc/pc.cpp $'#inc\\\nlude "sdl/sdl_x11.h"'      'platform/pc/pc.cpp:3: includes "sdl/sdl_x11.h"'

# A link inside the program's folder to a header outside it is not the program's own header.
ln -s "$work/platform/pc/backend.h" "$work/game/gfx/machine.h"
expect_include_fault game/flow/good.cpp '#include "gfx/machine.h"'           'includes "gfx/machine.h"'
rm "$work/game/gfx/machine.h"

# A platform folder the table does not place.
mkdir "$work/platform/newroom"
touch "$work/platform/newroom/newroom.cpp"
expect_fault "a folder outside the table" "platform/newroom/newroom.cpp: platform/newroom/ is not in the table" \
  python3 "$src/scripts/check_includes.py" "$work"
rm -r "$work/platform/newroom"

# Two headers of one name anywhere in the tree.
touch "$work/game/flow/backend.h"
expect_fault "two headers named backend.h" "game/flow/backend.h: has the same name as" \
  python3 "$src/scripts/check_includes.py" "$work"
rm "$work/game/flow/backend.h"

# ---- Calls: the objects of a program that uses the real interface ---------------------------
objs=$work/objs
mkdir -p "$objs"
mapfile -t freestanding < <(grep -v '^#' "$src/platform/freestanding.flags")
compile() {  # NAME SOURCE-TEXT -> objs/NAME.o
  printf '%s\n' "$2" >"$objs/$1.cpp"
  "$cxx" -std=c++20 -O2 "${freestanding[@]}" -I"$src/platform/include" -c "$objs/$1.cpp" \
    -o "$objs/$1.o"
}
# One object calls the interface and a function of its own program's other object, and copies
# a struct (a memcpy of the compiler's own).
compile main '#include "platform.h"
struct big { char bytes[4096]; };
int own_count();
void copy(big& to, const big& from) { to = from; }
int main() { crt_printf("%d", own_count()); dos_close(crt_rand()); crt_exit(0); }'
compile own 'int own_count() { return 3; }'
python3 "$src/scripts/check_calls.py" "$src" game "$objs/main.o" "$objs/own.o"

# NAME SOURCE-TEXT WHAT-THE-MESSAGE-NAMES: the call check fails on the program with one more
# object, and names the object and the symbol.
expect_call_fault() {
  compile "$1" "$2"
  expect_fault "$1" "setup: $1.o uses $3" python3 "$src/scripts/check_calls.py" "$src" setup \
    "$objs/main.o" "$objs/own.o" "$objs/$1.o"
}

#                 object          source                                              the fault names
expect_call_fault backend_call    'void headless_frame_ready(int); void f() { headless_frame_ready(1); }' \
  'headless_frame_ready(int)'
expect_call_fault libc_call       'extern "C" int puts(const char*); void f() { puts("x"); }' 'puts'
expect_call_fault machine_data    'extern unsigned char pc_frame[]; int f() { return pc_frame[9]; }' 'pc_frame'
expect_call_fault new_object      'int* f() { return new int(1); }'                  'operator new'
expect_call_fault namespaced_call 'namespace pc { void tick(); } void f() { pc::tick(); }' 'pc::tick()'
exit $fail
