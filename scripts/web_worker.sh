#!/usr/bin/env bash
# Writes the page's service worker, WEB/zantor-sw.js, beside a built page: its cache is named by
# the page, manifest and icons it keeps, so each new page is fetched once and then kept.
# Usage: bash scripts/web_worker.sh WEB_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "$1" && pwd)
version=$(cat "$web/zantor.html" "$web/zantor.webmanifest" "$web"/zantor-*.png | sha256sum | cut -c1-16)
sed "s|@VERSION@|$version|" "$src/platform/web/sw.js" >"$web/zantor-sw.js"
