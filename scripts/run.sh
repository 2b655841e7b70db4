#!/usr/bin/env bash
# Builds the program (installing what it needs) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The first build leaves out the tests and the picture tool, which need more
# packages; a build the test command configured keeps them.
if [ -f "$root/build/CMakeCache.txt" ]; then
  "$root/scripts/setup.sh"
else
  "$root/scripts/setup.sh" -DVELANTO_BUILD_TESTS=OFF -DVELANTO_BUILD_TOOLS=OFF
fi
exec "$root/build/bin/velanto"
