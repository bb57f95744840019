#!/usr/bin/env python3
"""Checks the line between the programs and the machine.

Code under game/ and setup/ may include the platform interface ("platform.h", "far.h"), its own
program's headers and <cstdint>, <cstddef>, <cstdarg>; nothing else, so that the same code
builds on every backend, a freestanding 16-bit one included. An own header is named by a path
relative to the program's folder that stays inside it. Directives whose file the check cannot
see for certain fail too: #include_next, #import and an include through a macro. No two
headers in the tree may share a name, so that an include always means one file.

Inside platform/ each folder may include its own headers, the interface and the headers of the
folders PLATFORM_LAYERS gives it, named from platform/ ("pc/backend.h"); a folder the table does
not know is a fault too, so that a new one is placed in it.

usage: check_includes.py [ROOT]    (ROOT defaults to the project folder)
Exits 1 with one line per fault.
"""
import os
import re
import sys

# Any directive that brings in a file: "#" or its digraph "%:", then include, include_next or
# import, and whatever follows.
DIRECTIVE = re.compile(r'^\s*(?:#|%:)\s*(include_next|include|import)\b\s*(.*)$')
NAMED = re.compile(r'^([<"])([^>"]+)[>"]')
INTERFACE = {"platform.h", "far.h"}
C_HEADERS = {"cstdint", "cstddef", "cstdarg"}
SOURCES = (".cpp", ".h")
SKIP = {".git", "node_modules"}

# Which folder of platform/ may include which (besides itself and the interface, include/). The
# layers below the backends never include a backend, and input/ (what keys are and how they
# come) sits below the instruments that watch them.
PLATFORM_LAYERS = {
    "include": set(),
    "common": set(),
    "host": {"common"},
    "pc": {"common"},
    "input": {"common", "pc", "host"},  # key scripts opened through host/host_file.h
    "audio": {"common", "pc"},
    "video": {"common"},
    "image": {"common", "host"},  # its files written whole through host/file_out.h
    "clock": {"common", "pc", "host", "input"},
    "instruments": {"common", "pc", "input", "host", "audio", "video", "image"},
    "headless": {"common", "pc", "input", "host", "audio", "video", "image", "instruments"},
    # On Windows the window's host services (waits, message boxes) come from win32/.
    "sdl": {"common", "pc", "input", "host", "audio", "video", "image", "instruments", "clock",
            "win32"},
    "web": {"common", "pc", "input", "host", "audio", "video", "image", "instruments"},
    # The Windows host fulfils host/'s and image/'s headers, as their POSIX files do, and
    # audio/direct_feed.h's with WASAPI.
    "win32": {"common", "host", "image", "audio"},
    "dos": {"common"},
}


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
    # A program's own header, named from the program's folder ("gfx/screen.h", "setup.h"): a
    # relative path with no way up, to a file that really lies there (not a link out of it).
    if name.startswith("/") or "\\" in name or ":" in name or ".." in name.split("/"):
        return False
    folder = os.path.realpath(os.path.join(root, program))
    found = os.path.realpath(os.path.join(folder, name))
    return os.path.isfile(found) and found.startswith(folder + os.sep)


def directives(path):
    """Yields (line number, directive, operand) for each file-including directive, with the
    lines joined where a backslash continues them, as the preprocessor joins them."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    number = 0
    while number < len(lines):
        first = number
        text = lines[number]
        while text.endswith("\\") and number + 1 < len(lines):
            number += 1
            text = text[:-1] + lines[number]
        number += 1
        m = DIRECTIVE.match(text)
        if m:
            yield first + 1, m.group(1), m.group(2).strip()


def check_boundary(root):
    faults = []
    rule = (f"may include only \"platform.h\", \"far.h\", its own headers and "
            f"<cstdint>, <cstddef>, <cstdarg>")
    for program in ("game", "setup"):
        for path in files_under(root, program):
            where = os.path.relpath(path, root)
            for number, directive, operand in directives(path):
                m = NAMED.match(operand)
                if directive != "include":
                    faults.append(f"{where}:{number}: uses #{directive} {operand}, but {program}/ "
                                  f"{rule}, by #include alone")
                elif not m:
                    faults.append(f"{where}:{number}: includes through the macro {operand}, but "
                                  f"{program}/ {rule}, each named where it is included")
                elif not allowed(root, program, m.group(1), m.group(2)):
                    shown = m.group(1) + m.group(2) + (">" if m.group(1) == "<" else '"')
                    faults.append(f"{where}:{number}: includes {shown}, but {program}/ {rule}")
    return faults


def check_platform_layers(root):
    faults = []
    base = os.path.join(root, "platform")
    for path in files_under(root, "platform"):
        where = os.path.relpath(path, root)
        folder = os.path.relpath(path, base).split(os.sep)[0]
        if folder not in PLATFORM_LAYERS:
            faults.append(f"{where}: platform/{folder}/ is not in the table of platform folders "
                          f"(PLATFORM_LAYERS in scripts/check_includes.py)")
            continue
        may = {folder, "include"} | PLATFORM_LAYERS[folder]
        rule = f"{folder}/ may include only " + ", ".join(f"{f}/" for f in sorted(may))
        for number, directive, operand in directives(path):
            m = NAMED.match(operand)
            if directive != "include" or not m or m.group(1) != '"':
                continue
            # A name without a folder is the interface's, or a test build's own hook on that
            # build's include path: no folder of platform/ is reached by it.
            name = m.group(2)
            if "/" in name and name.split("/")[0] not in may:
                faults.append(f"{where}:{number}: includes \"{name}\", but {rule}")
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


def report(faults, summary):
    """Prints the faults and a summary line; the exit status for them. check_calls.py too."""
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(summary, file=sys.stderr)
        return 1
    return 0


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check_boundary(root) + check_platform_layers(root) + check_unique_names(root)
    return report(faults, f"check_includes: {len(faults)} include fault(s)")


if __name__ == "__main__":
    sys.exit(main())
