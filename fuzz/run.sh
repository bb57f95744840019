#!/usr/bin/env bash
# Builds the sheet decoder's libFuzzer target with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs it for SECONDS (default 60); further arguments go to
# libFuzzer (-jobs=4 -workers=4 runs four processes, each logging to fuzz-N.log in the
# current folder).
#   bash fuzz/run.sh [SECONDS [LIBFUZZER-OPTION...]]
# The build, the corpus and any crash files go to build/fuzz (ZANTOR_FUZZ_DIR overrides).
# Needs clang++ and its fuzzer runtime: apt-get install -y clang libclang-rt-14-dev
set -euo pipefail

seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
out=${ZANTOR_FUZZ_DIR:-$root/build/fuzz}
cxx=${ZANTOR_FUZZ_CXX:-clang++}

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz/run.sh: $cxx not found (apt-get install -y clang libclang-rt-14-dev)" >&2
  exit 1
fi

mkdir -p "$out/corpus" "$out/crashes"
"$cxx" -std=c++20 -O1 -g -Wall -Wextra -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/platform/include" -I"$root/game" \
  "$here/pcx_fuzz.cpp" "$root/game/gfx/pcx.cpp" "$root/game/gfx/screen.cpp" \
  -o "$out/pcx_fuzz"

# Seeds: the first byte picks how reads deliver (see pcx_fuzz.cpp), the rest is the file.
header() { head -c 128 /dev/zero | tr '\0' '\012'; }
seed() { printf "$1" >"$out/corpus/$2"; }
{ printf '\x00'; header; } >"$out/corpus/header_only"
{ printf '\x07'; header; printf '\xff\x07\xc0\x05\xc1\xff\xbf\x05'; } >"$out/corpus/runs_then_end"
{ printf '\x80'; header; printf '\xc3\xc0'; } >"$out/corpus/ends_on_c0"
seed '\x00\x0a\x05' short_header
# An empty run costs two reads and draws nothing, so reads are not bounded by pixels alone.
{ printf '\x00'; header; printf '\xc0\x00\xc1'; } >"$out/corpus/empty_run_then_c1"
sheet="$root/build/run/BIN/BG.PCX"
if [ -f "$sheet" ]; then
  { printf '\x3f'; cat "$sheet"; } >"$out/corpus/sheet"
fi

"$out/pcx_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1 "$@" "$out/corpus"
