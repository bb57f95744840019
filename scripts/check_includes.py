#!/usr/bin/env python3
"""Checks the line between the programs and the machine.

Code under game/ and setup/ may include the platform interface ("platform.h", "far.h"), its own
program's headers and <cstdint>, <cstddef>, <cstdarg>; nothing else, so that the same code
builds on every backend, a freestanding 16-bit one included. No two headers in the tree may
share a name, so that an include always means one file.

usage: check_includes.py [ROOT]    (ROOT defaults to the project folder)
Exits 1 with one line per fault.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
INTERFACE = {"platform.h", "far.h"}
C_HEADERS = {"cstdint", "cstddef", "cstdarg"}
SOURCES = (".cpp", ".h")
SKIP = {".git", "node_modules"}


def files_under(root, folder):
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = [d for d in dirnames if d not in SKIP]
        for name in sorted(filenames):
            if name.endswith(SOURCES):
                yield os.path.join(dirpath, name)


def allowed(root, program, kind, name):
    if kind == "<":
        return name in C_HEADERS
    if name in INTERFACE:
        return True
    # A program's own header, named from the program's folder ("gfx/screen.h", "setup.h").
    return ".." not in name.split("/") and os.path.isfile(os.path.join(root, program, name))


def check_boundary(root):
    faults = []
    for program in ("game", "setup"):
        for path in files_under(root, program):
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or allowed(root, program, m.group(1), m.group(2)):
                        continue
                    shown = m.group(1) + m.group(2) + (">" if m.group(1) == "<" else '"')
                    faults.append(
                        f"{os.path.relpath(path, root)}:{number}: includes {shown}, but {program}/ "
                        f"may include only \"platform.h\", \"far.h\", its own headers and "
                        f"<cstdint>, <cstddef>, <cstdarg>")
    return faults


def check_unique_names(root):
    seen = {}
    faults = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames
                       if d not in SKIP and not d.startswith("build") and not d.startswith(".")]
        for name in sorted(filenames):
            if not name.endswith(".h"):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root)
            if name in seen:
                faults.append(f"{path}: has the same name as {seen[name]}; give one of them another")
            else:
                seen[name] = path
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check_boundary(root) + check_unique_names(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check_includes: {len(faults)} include fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
