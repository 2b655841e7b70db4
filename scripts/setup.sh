#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages building and
# running the program need, configures once and builds what changed.
# Arguments go to CMake's configure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The one list of what building and running need (packaging/build-deb.sh
# reads it too).
mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' scripts/build-packages.txt)
scripts/install-packages.sh "${packages[@]}"

# Configures on the first run, and again whenever settings are given
# (test.sh gives -DVELANTO_WARNINGS_AS_ERRORS=ON).
if [ ! -f build/CMakeCache.txt ] || (($#)); then
  cmake -S . -B build -G Ninja "$@"
fi
cmake --build build -j"$(nproc)"
