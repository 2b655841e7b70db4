#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages building and
# running the program need, configures once and builds what changed.
# Arguments go to CMake's configure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  qt6-translations-l10n  # Qt's buttons and dialogs in the user's language
)
scripts/install-packages.sh "${packages[@]}"

# Configures on the first run, and again whenever settings are given
# (test.sh gives -DVELANTO_WARNINGS_AS_ERRORS=ON).
if [ ! -f build/CMakeCache.txt ] || (($#)); then
  cmake -S . -B build -G Ninja "$@"
fi
cmake --build build -j"$(nproc)"
