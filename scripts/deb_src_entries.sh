#!/usr/bin/env bash
# Prints, in deb822 form, a deb-src entry for each deb entry of this machine's apt sources
# (/etc/apt/sources.list, sources.list.d/*.list and *.sources): the same archives, suites and
# components, for fetching Debian's source packages.
set -euo pipefail
etc=${APT_ETC:-/etc/apt}
shopt -s nullglob
for file in "$etc"/sources.list.d/*.sources; do
  awk 'BEGIN { RS = ""; FS = "\n" }
  {
    out = ""; deb = 0
    for (i = 1; i <= NF; i++) {
      line = $i
      if (line ~ /^#/) continue
      if (line ~ /^Types:/) { if (line ~ /[ \t]deb([ \t]|$)/) deb = 1; line = "Types: deb-src" }
      if (line ~ /^Enabled:[ \t]*[Nn]o/) deb = 0
      out = out line "\n"
    }
    if (deb) printf "%s\n", out
  }' "$file"
done
for file in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  # deb [options] URI SUITE [COMPONENT...]
  awk '$1 == "deb" {
    i = 2; signed = ""
    if ($2 ~ /^\[/) {
      while (i <= NF) {
        if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
        if ($i ~ /\]$/) { i++; break }
        i++
      }
    }
    printf "Types: deb-src\nURIs: %s\nSuites: %s\n", $i, $(i + 1)
    if (i + 2 <= NF) { printf "Components:"; for (j = i + 2; j <= NF; j++) printf " %s", $j; printf "\n" }
    if (signed != "") printf "Signed-By: %s\n", signed
    printf "\n"
  }' "$file"
done
