#!/usr/bin/env bash
# scripts/run_tests.sh, which `make test` runs: on a small CTest project of its own, each test
# that skipped is named with the reason it printed (or that it gave none), a test that passed
# is never listed whatever it printed, and the status is CTest's: 0 when none failed, else not.
# Usage: run_tests_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
SOURCE=$(cd "$2" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

mkdir -p "$WORK/project"
cat >"$WORK/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME needs_root COMMAND sh -c "echo starting; echo 'SKIP: needs root'; exit 77")
add_test(NAME no_reason COMMAND sh -c "exit 77")
add_test(NAME by_output COMMAND sh -c "echo 'SKIP: no display here'")
add_test(NAME passes COMMAND sh -c "echo 'SKIP: only a word in its output'")
add_test(NAME fails COMMAND false)
set_tests_properties(needs_root no_reason PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(by_output PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP: ")
CMAKE
cmake -S "$WORK/project" -B "$WORK/build" >/dev/null

# CTest options selecting the tests # status # the reasons listed after the summary
cases=(
  '-R ^passes$#0#'
  '-E ^fails$#0#by_output: no display here
needs_root: needs root
no_reason: gave no reason (SKIP_RETURN_CODE=77)'
  '-R ^(fails|needs_root)$#8#needs_root: needs root'
)
for case in "${cases[@]}"; do
  IFS='#' read -r options want_status _ <<<"$case"
  want_reasons=${case#*#*#}
  status=0
  # shellcheck disable=SC2086
  out=$(bash "$SOURCE/scripts/run_tests.sh" "$WORK/build" 2 $options 2>&1) || status=$?
  [ "$status" = "$want_status" ] || fail "$options: status $status, not $want_status:"$'\n'"$out"
  reasons=$(sed -n '/^Why they did not run:$/,$p' <<<"$out" | tail -n +2 | sed 's/^\t//')
  [ "$reasons" = "$want_reasons" ] ||
    fail "$options: the reasons listed are"$'\n'"$reasons"$'\n'"not"$'\n'"$want_reasons"$'\n'"in" \
      $'\n'"$out"
  if [ -z "$want_reasons" ] && grep -q "did not run" <<<"$out"; then
    fail "$options: lists skips where none were:"$'\n'"$out"
  fi
done
echo "PASS"
