#!/usr/bin/env bash
# Runs the test suite of BUILD with CTest, then says why each test that did not run skipped
# (the "SKIP: REASON" line it printed), as CTest's own summary says only "(Skipped)".
# The status is CTest's. Usage: scripts/run_tests.sh BUILD_DIR JOBS [CTEST_OPTION...]
set -uo pipefail
build=$(realpath "$1")
jobs=$2
shift 2
results=$build/Testing/results.xml
rm -f "$results"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --output-junit "$results" "$@"
status=$?
[ -f "$results" ] || exit "$status"
python3 - "$results" <<'PY'
import sys
import xml.etree.ElementTree as ET

skipped = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    mark = case.find("skipped")
    if mark is None:
        continue
    out = case.findtext("system-out") or ""
    lines = [l[len("SKIP:"):].strip() for l in out.splitlines() if l.startswith("SKIP:")]
    reason = lines[-1] if lines else f"gave no reason ({mark.get('message', '')})"
    skipped.append((case.get("name"), reason))
if skipped:
    print("\nWhy they did not run:")
    for name, reason in sorted(skipped):
        print(f"\t{name}: {reason}")
PY
exit "$status"
