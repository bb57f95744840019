#!/usr/bin/env bash
# The page in Debian's Chromium, driven by playwright-core (page_check.mjs, page_devices.mjs and
# page_notice.mjs say what is checked). Builds the page if it is not there, and installs
# playwright-core from npm into the build folder the first time.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then
  echo "SKIP: no chromium on the path (apt-get install chromium): the page is not tested"
  exit 77
fi
bash "$src/scripts/build_web.sh" "$build" 4 >/dev/null
if ! cmp -s "$src/tests/web/package.json" "$build/web-test/package.json" || [ ! -d "$build/web-test/node_modules/playwright-core" ]; then
  mkdir -p "$build/web-test"
  cp "$src/tests/web/package.json" "$src/tests/web/.npmrc" "$build/web-test/"
  (cd "$build/web-test" && npm install --no-audit --no-fund >/dev/null)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
node "$src/tests/web/page_check.mjs" "$build" "$work" "$chromium" || status=1
node "$src/tests/web/page_devices.mjs" "$build" "$work" "$chromium" "$src" || status=1
node "$src/tests/web/page_instruments.mjs" "$build" "$work" "$chromium" || status=1
node "$src/tests/web/page_notice.mjs" "$build" "$work" "$chromium" || status=1
exit $status
