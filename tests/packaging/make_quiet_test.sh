#!/usr/bin/env bash
# The make targets as a user types them, on a build that is up to date: none prints make's
# "Entering/Leaving directory" lines, `make web` prints only the page's own build (not the host
# build's nor the DOS programs'), and `make run` builds only the window game and its picture,
# not the tests or the benchmarks. Usage: make_quiet_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
fail() {
  echo "FAIL: $*"
  exit 1
}

# make TARGET: the target's output, as from a shell of its own (not the make running the tests).
run_make() {
  (cd "$SOURCE" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL DISPLAY= WAYLAND_DISPLAY= \
    make BUILD="$BUILD" JOBS=4 "$@" 2>&1) || true
}

for target in build web floppy dos deb run; do
  out=$(run_make "$target")
  chatter=$(grep -E "(Entering|Leaving) directory" <<<"$out" || true)
  [ -z "$chatter" ] || fail "make $target prints:"$'\n'"$chatter"
  case $target in
    web)
      others=$(grep -E 'Built target' <<<"$out" | grep -vE 'Built target (zantor-web|zantor_game|zantor_main|platform_[a-z]+)$' || true)
      [ -z "$others" ] || fail "make web builds more than the page:"$'\n'"$others"
      grep -q 'EXE' <<<"$out" && fail "make web prints the DOS build's lines:"$'\n'"$out"
      ;;
    run)
      # Without a display the game says so and ends; what was built by then is what counts.
      grep -q 'Built target zantor$' <<<"$out" || fail "make run built no game:"$'\n'"$out"
      extra=$(grep -E 'Built target .*(test|bench|headless|setup|icon)' <<<"$out" || true)
      [ -z "$extra" ] || fail "make run builds what it does not run:"$'\n'"$extra"
      ;;
  esac
done
echo "PASS"
