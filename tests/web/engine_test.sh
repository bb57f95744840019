#!/usr/bin/env bash
# The page in one browser engine: bash engine_test.sh ENGINE BUILD SOURCE, for chromium (Debian's
# Chromium, headless), firefox (Firefox ESR, headless) or webkit (WebKitGTK's MiniBrowser on an
# X server of the test's own). Each plays into a PulseAudio of the test's own, a null sink:
# without a sound server Firefox's and WebKit's audio never runs. page_engines.mjs says what is
# checked. Builds the page if it is not there, and installs the drivers from npm into the build
# folder the first time.
set -euo pipefail
engine=$1
BUILD=$(cd "$2" && pwd)
SOURCE=$(cd "$3" && pwd)
source "$SOURCE/tests/support/x_lib.sh"
source "$SOURCE/tests/support/pulse_lib.sh"
source "$SOURCE/tests/web/web_lib.sh"
case $engine in
  chromium) executable=$(command -v chromium || command -v chromium-browser || true) ;;
  firefox) executable=$(command -v firefox-esr || command -v firefox || true) ;;
  webkit) executable=$(command -v WebKitWebDriver || true) ;;
  *) fail "no engine $engine" ;;
esac
if [ -z "$executable" ]; then
  echo "SKIP: no $engine on the path (bash scripts/deps.sh test): the page is not tested in it"
  exit 77
fi
web_ready "$SOURCE" "$BUILD"
start_pulse || fail "$PULSE_WHY"
[ "$engine" = webkit ] && start_x 1920x1200
# The browsers keep their profiles in the scratch folder.
export HOME=$WORK/home
mkdir -p "$HOME" "$WORK/checks"
node "$SOURCE/tests/web/page_engines.mjs" "$BUILD" "$WORK/checks" "$engine" "$executable"
