# Sourced by the page's tests and benches: the page built into BUILD/web and the browser
# drivers package.json names installed from npm into BUILD/web-test, again when it changes.
# web_ready SOURCE BUILD
web_ready() {
  local source=$1 build=$2
  bash "$source/scripts/build_web.sh" "$build" 4 >/dev/null
  if ! cmp -s "$source/tests/web/package.json" "$build/web-test/package.json" ||
    [ ! -d "$build/web-test/node_modules/playwright-core" ] ||
    [ ! -d "$build/web-test/node_modules/puppeteer-core" ]; then
    mkdir -p "$build/web-test"
    cp "$source/tests/web/package.json" "$source/tests/web/.npmrc" "$build/web-test/"
    (cd "$build/web-test" && npm install --no-audit --no-fund >/dev/null)
  fi
}

# Debian's Chromium into $chromium, or the test skipped when there is none.
find_chromium() {
  chromium=$(command -v chromium || command -v chromium-browser || true)
  if [ -z "$chromium" ]; then
    echo "SKIP: no chromium on the path (apt-get install chromium): the page is not tested"
    exit 77
  fi
}
