#!/usr/bin/env bash
# The page in Debian's Chromium, driven by playwright-core (page_check.mjs, page_devices.mjs and
# page_notice.mjs say what is checked). Builds the page if it is not there, and installs
# playwright-core from npm into the build folder the first time.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
source "$src/tests/web/web_lib.sh"
find_chromium
web_ready "$src" "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
node "$src/tests/web/page_check.mjs" "$build" "$work" "$chromium" || status=1
node "$src/tests/web/page_devices.mjs" "$build" "$work" "$chromium" "$src" || status=1
node "$src/tests/web/page_instruments.mjs" "$build" "$work" "$chromium" || status=1
node "$src/tests/web/page_notice.mjs" "$build" "$work" "$chromium" || status=1
exit $status
