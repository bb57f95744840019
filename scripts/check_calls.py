#!/usr/bin/env python3
"""Checks that the game and the installer call past themselves only into the interface.

The include check sees what a file includes; a function declared by hand (`void sdl_poll();`,
`extern "C" int puts(const char*);`) slips past it and would be caught only by the DOS link.
This reads the compiled objects instead: every symbol a program's objects leave undefined must
be defined by one of that program's own objects, be a function or variable that a header in
platform/include/ declares, or be one of the few the compiler and the toolchain themselves call
(RUNTIME below, each with its reason).

usage: check_calls.py ROOT PROGRAM OBJECT... [-- PROGRAM OBJECT...]...
(an OBJECT may be a list separated by semicolons, as CTest passes one). Exits 1 with one line per fault. NM names the nm to use (default nm).
"""
import os
import re
import subprocess
import sys

from check_includes import report

# Names no header declares that compiled code may still use, by name or by prefix.
RUNTIME = {
    # The compiler emits calls to these for copies and fills of its own accord; every target
    # provides them (the DOS runtime its own, in platform/dos/dos_crt.cpp).
    "memcpy": "copies the compiler emits",
    "memmove": "copies the compiler emits",
    "memset": "fills the compiler emits",
    # Symbols of the toolchain, not calls the source makes.
    "_GLOBAL_OFFSET_TABLE_": "the linker's table for position-independent addressing",
    "__stack_chk_fail": "a compiler's default stack protector",
    "__stack_chk_guard": "a compiler's default stack protector",
}
RUNTIME_PREFIXES = {
    "__asan_": "the AddressSanitizer's instrumentation (ZANTOR_SANITIZE)",
    "__ubsan_": "the UndefinedBehaviorSanitizer's instrumentation (ZANTOR_SANITIZE)",
    "__sanitizer_": "the sanitizers' instrumentation (ZANTOR_SANITIZE)",
}

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype",
            "static_assert", "void", "asm", "noexcept", "operator"}


def strip_code(text):
    """The header's text without comments, strings, preprocessor lines and attributes."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\])*"', '""', text)
    text = re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)
    text = re.sub(r"\[\[.*?\]\]", " ", text)
    text = re.sub(r"__attribute__\s*\(\(.*?\)\)", " ", text, flags=re.S)
    return text


def declared_names(include_dir):
    """Functions and variables declared at namespace scope by the headers of the interface."""
    names = set()
    for name in sorted(os.listdir(include_dir)):
        if not name.endswith(".h"):
            continue
        with open(os.path.join(include_dir, name), encoding="utf-8") as f:
            text = strip_code(f.read())
        depth = 0
        statement = ""
        for c in text:
            if depth == 0 and c in ";{":
                words = statement.split()
                if words and words[0] not in ("using", "struct", "class", "enum", "namespace",
                                              "typedef", "template"):
                    m = re.search(r"([A-Za-z_]\w*)\s*\(", statement)
                    if m and m.group(1) not in KEYWORDS:
                        names.add(m.group(1))
                    elif not m and words[0] == "extern":
                        v = re.search(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*$", statement)
                        if v:
                            names.add(v.group(1))
                statement = ""
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                statement = ""
            elif depth == 0 and c not in ";":
                statement += c
    return names


def symbols(nm, obj):
    """(defined, undefined) demangled names of an object file."""
    out = subprocess.run([nm, "-C", obj], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    # "ADDRESS TYPE NAME", the address blank for an undefined symbol; a demangled name may
    # hold spaces ("operator new(unsigned long)").
    for line in out.splitlines():
        m = re.match(r"^([0-9a-fA-F]+)?\s+(\S)\s+(.+)$", line)
        if not m:
            continue
        if m.group(2) in ("U", "w", "v") and not m.group(1):
            undefined.add(m.group(3))
        else:
            defined.add(m.group(3))
    return defined, undefined


def base_name(symbol):
    """crt_fopen(char const*, char const*) -> crt_fopen; a variable's name as it is."""
    return symbol.split("(", 1)[0].strip()


def runtime_reason(name):
    if name in RUNTIME:
        return RUNTIME[name]
    for prefix, reason in RUNTIME_PREFIXES.items():
        if name.startswith(prefix):
            return reason
    return None


def check_program(root, program, objects, interface, nm):
    own = set()
    wanted = []
    for obj in objects:
        defined, undefined = symbols(nm, obj)
        own |= defined
        wanted += [(obj, s) for s in sorted(undefined)]
    faults = []
    for obj, symbol in wanted:
        name = base_name(symbol)
        if symbol in own or name in interface or runtime_reason(name):
            continue
        faults.append(f"{program}: {os.path.basename(obj)} uses {symbol}, which neither "
                      f"{program}'s own code defines nor platform/include/ declares")
    return faults


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    nm = os.environ.get("NM", "nm")
    interface = declared_names(os.path.join(root, "platform", "include"))
    faults = []
    groups = []
    # CTest hands a list of objects over as one argument, separated by semicolons.
    args = [part for arg in argv[2:] for part in arg.split(";") if part]
    for arg in args:
        if arg == "--" or not groups:
            groups.append([])
        if arg != "--":
            groups[-1].append(arg)
    for group in groups:
        if len(group) < 2:
            print(f"check_calls: {group[0] if group else 'a program'} has no objects",
                  file=sys.stderr)
            return 2
        faults += check_program(root, group[0], group[1:], interface, nm)
    return report(faults, f"check_calls: {len(faults)} call(s) past the interface")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
