#!/usr/bin/env bash
# A returning visitor gets a new build of the page, in Debian's Chromium driven by
# playwright-core (page_update.mjs says what is checked). Builds the page if it is not there,
# and installs playwright-core from npm into the build folder the first time.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
source "$src/tests/web/web_lib.sh"
find_chromium
web_ready "$src" "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$src/tests/web/page_update.mjs" "$build" "$work" "$chromium" "$src"
