#!/usr/bin/env bash
# Checks scripts/build-packages.txt against a configured build: every file
# CMake found for the program (Qt's package configurations, the compilers,
# CMake and Ninja) must come from a listed package or from one that a listed
# package pulls in, so that a Debian 12 with nothing but the list installed
# configures and builds the same way.
#   scripts/check-build-packages.sh BUILD-DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${1:?usage: $0 BUILD-DIR}/CMakeCache.txt"

mapfile -t listed < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/scripts/build-packages.txt")
# The listed packages and everything they depend on (not what they only
# recommend: the install scripts leave recommendations out).
mapfile -t closure < <(apt-cache depends --recurse --no-recommends --no-suggests \
  --no-conflicts --no-breaks --no-replaces --no-enhances "${listed[@]}" |
  grep -v '^ ' | grep -v '^<' | sort -u)
declare -A pulled=()
for package in "${closure[@]}"; do pulled[$package]=1; done

# What the configure step used: each of Qt's package folders, and the tools.
mapfile -t used < <(sed -n -e 's/^Qt6[A-Za-z]*_DIR:PATH=//p' \
  -e 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' -e 's/^CMAKE_MAKE_PROGRAM:[A-Z]*=//p' \
  -e 's/^CMAKE_COMMAND:[A-Z]*=//p' -e 's/^VELANTO_AVR_GCC:[A-Z]*=//p' "$cache" | grep -v -- '-NOTFOUND$' | sort -u)
if ((${#used[@]} < 4)); then
  echo "$cache names too few of the files the build used" >&2
  exit 1
fi
status=0
for path in "${used[@]}"; do
  real="$(realpath "$path")"
  owner="$(dpkg-query -S "$real" 2>/dev/null | head -n1 | cut -d: -f1)"
  if [ -z "$owner" ]; then
    echo "no Debian package holds $real (from $path)" >&2
    status=1
  elif [ -z "${pulled[$owner]:-}" ]; then
    echo "$path comes from $owner, which scripts/build-packages.txt does not bring" >&2
    status=1
  else
    echo "ok: $path ($owner)"
  fi
done
exit "$status"
