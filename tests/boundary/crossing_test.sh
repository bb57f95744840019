#!/usr/bin/env bash
# The include check fails, naming the file and line, on each way game or installer code can
# cross into the machine, and passes on the same tree without them.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/game/gfx" "$work/game/flow" "$work/setup" "$work/platform/include" "$work/platform/pc"
touch "$work/platform/include/platform.h" "$work/platform/pc/backend.h" "$work/game/gfx/screen.h"
cat > "$work/game/flow/good.cpp" <<'CPP'
#include <cstdint>
#include "gfx/screen.h"
#include "platform.h"
CPP
cp "$work/game/flow/good.cpp" "$work/setup/setup.cpp"
sed -i 's|#include "gfx/screen.h"||' "$work/setup/setup.cpp"
python3 "$src/scripts/check_includes.py" "$work"

fail=0
expect_fault() {  # FILE LINE-TO-ADD WHAT-THE-MESSAGE-NAMES
    local file=$1 line=$2 names=$3
    cp "$file" "$file.orig"
    echo "$line" >> "$file"
    if out=$(python3 "$src/scripts/check_includes.py" "$work" 2>&1); then
        echo "FAIL: '$line' in ${file#$work/} passed the check"; fail=1
    elif ! grep -q "$names" <<<"$out"; then
        echo "FAIL: '$line' in ${file#$work/}: the message does not name it: $out"; fail=1
    else
        echo "ok: $out" | head -1
    fi
    mv "$file.orig" "$file"
}
expect_fault "$work/game/flow/good.cpp" '#include "backend.h"' 'game/flow/good.cpp:4: includes "backend.h"'
expect_fault "$work/game/flow/good.cpp" '#include "pc/backend.h"' 'includes "pc/backend.h"'
expect_fault "$work/game/flow/good.cpp" '#include <unistd.h>' 'includes <unistd.h>'
expect_fault "$work/game/flow/good.cpp" '#include <cstdio>' 'includes <cstdio>'
expect_fault "$work/game/flow/good.cpp" '#include "../../platform/pc/backend.h"' 'includes "../../platform'
expect_fault "$work/setup/setup.cpp" '#include "gfx/screen.h"' 'setup/setup.cpp:4'
expect_fault "$work/setup/setup.cpp" '#  include <SDL.h>' 'includes <SDL.h>'
# Two headers of one name anywhere in the tree.
touch "$work/game/flow/backend.h"
if python3 "$src/scripts/check_includes.py" "$work" 2>/dev/null; then
    echo "FAIL: two headers named backend.h passed the check"; fail=1
fi
exit $fail
