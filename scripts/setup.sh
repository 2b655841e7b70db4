#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build lacks,
# configures once and builds what changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-serialport-dev libgtest-dev libgif-dev
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool x11-apps x11-utils imagemagick
)
scripts/install-packages.sh "${packages[@]}"

[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"
