#!/usr/bin/env bash
# The resources of the Windows programs in the zip, read back as Explorer and Windows read
# them: each exe's icon holds the desktop icon's pixels at every size from 16 to 256, its
# version block names the product, the version of project() and who makes it, and its
# manifest runs it as the user, DPI-aware per monitor, with long paths and UTF-8, on the
# systems listed. Skips where the Windows build or icoutils is missing.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
ZIP=$(find "$BUILD/windows" -maxdepth 1 -name 'zantor-*-win64.zip' 2>/dev/null | head -n1 || true)
[ -n "$ZIP" ] || { echo "SKIP: no Windows build (make windows)"; exit 77; }
command -v wrestool >/dev/null || { echo "SKIP: no wrestool (bash scripts/deps.sh windows)"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
version=$(basename "$ZIP" | sed 's/^zantor-\(.*\)-win64\.zip$/\1/')
(cd "$WORK" && python3 -m zipfile -e "$ZIP" unpacked)

status=0
for exe in zantor.exe setup.exe files/BEXUM/ZANTOR.EXE; do
  path=$WORK/unpacked/$exe
  name=$(basename "$exe" | tr '[:upper:]' '[:lower:]')
  wrestool -x --type=group_icon "$path" -o "$WORK/icon.ico" 2>"$WORK/wrestool.err" ||
    { echo "FAIL: $exe has no icon: $(cat "$WORK/wrestool.err")"; status=1; continue; }
  wrestool -x --raw --type=version "$path" >"$WORK/version.bin"
  wrestool -x --raw --type=24 "$path" >"$WORK/manifest.xml"
  /usr/bin/python3 - "$exe" "$name" "$version" "$WORK" "$BUILD/package/icons" <<'PY' || status=1
import os, struct, sys
import xml.etree.ElementTree as ET
from PIL import Image

exe, name, version, work, icons = sys.argv[1:]
faults = []

# The icon: every size of the desktop icons, pixel for pixel (the see-through ones as such).
ico = Image.open(os.path.join(work, "icon.ico"))
sizes = sorted(s[0] for s in ico.info["sizes"])
want_sizes = [16, 24, 32, 48, 64, 128, 256]
if sizes != want_sizes:
    faults.append(f"icon sizes {sizes}, not {want_sizes}")
for size in set(sizes) & set(want_sizes):
    got = ico.ico.getimage((size, size)).convert("RGBA")
    want = Image.open(f"{icons}/{size}x{size}/apps/zantor.png").convert("RGBA")
    def seen(image):
        return [(r, g, b) if a > 127 else None for r, g, b, a in image.getdata()]
    if seen(got) != seen(want):
        faults.append(f"the {size}-pixel icon is not the desktop icon")

# The version block: a tree of nodes (length, value length, type, key, value, children).
data = open(os.path.join(work, "version.bin"), "rb").read()
def node(at):
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_bytes]
    children = []
    child = (value_at + value_bytes + 3) & ~3
    while child < end:
        c, child_length = node(child)
        children.append(c)
        child = (child + child_length + 3) & ~3
    return (key, value, children), length
(root_key, fixed, children), _ = node(0)
strings = {}
for key, _, tables in children:
    if key == "StringFileInfo":
        for _, _, entries in tables:
            for k, v, _ in entries:
                strings[k] = v.decode("utf-16-le").rstrip("\0")
numbers = tuple(int(n) for n in version.split("."))
if root_key != "VS_VERSION_INFO" or len(fixed) != 52:
    faults.append("no fixed version information")
else:
    ms, ls = struct.unpack_from("<II", fixed, 8)
    if (ms >> 16, ms & 0xFFFF, ls >> 16) != numbers:
        faults.append(f"the file version is {ms >> 16}.{ms & 0xFFFF}.{ls >> 16}, not {version}")
want_strings = {"ProductName": "ZANTOR", "FileVersion": version, "ProductVersion": version,
                "OriginalFilename": name, "InternalName": name[:-4]}
for k, v in want_strings.items():
    if strings.get(k) != v:
        faults.append(f"{k} is {strings.get(k)!r}, not {v!r}")
for k in ("CompanyName", "FileDescription", "LegalCopyright"):
    if not strings.get(k):
        faults.append(f"no {k}")
if strings.get("CompanyName") and strings["CompanyName"] not in strings.get("LegalCopyright", ""):
    faults.append("the copyright does not name the company")

# The manifest, as Windows' loader reads it.
manifest = ET.parse(os.path.join(work, "manifest.xml")).getroot()
def texts(tag):
    return [e.text.strip() for e in manifest.iter() if e.tag.endswith("}" + tag)]
def attributes(tag, attribute):
    return [e.get(attribute) for e in manifest.iter() if e.tag.endswith("}" + tag)]
want_manifest = [
    ("dpiAwareness", texts("dpiAwareness"), ["PerMonitorV2, PerMonitor"]),
    ("dpiAware", texts("dpiAware"), ["true/pm"]),
    ("longPathAware", texts("longPathAware"), ["true"]),
    ("activeCodePage", texts("activeCodePage"), ["UTF-8"]),
    ("requestedExecutionLevel", attributes("requestedExecutionLevel", "level"), ["asInvoker"]),
    ("the program's version", attributes("assemblyIdentity", "version")[:1], [version + ".0"]),
    ("supportedOS", attributes("supportedOS", "Id"), [
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"]),
]
for what, got, want in want_manifest:
    if got != want:
        faults.append(f"the manifest's {what} is {got}, not {want}")

for f in faults:
    print(f"FAIL: {exe}: {f}")
sys.exit(1 if faults else 0)
PY
done
[ "$status" = 0 ] && echo "PASS"
exit "$status"
