#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build lacks,
# configures once and builds what changed. Arguments go to CMake's configure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-serialport-dev libgtest-dev libgif-dev
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  umockdev libumockdev-dev
  # The real readers of the saved records, which the tests run: GTKWave itself
  # (with a Tcl script), its converters vcd2fst and fst2vcd, and sigrok-cli.
  gtkwave sigrok-cli
)
scripts/install-packages.sh "${packages[@]}"

# Configures on the first run, and again whenever settings are given
# (test.sh gives -DVELANTO_WARNINGS_AS_ERRORS=ON).
if [ ! -f build/CMakeCache.txt ] || (($#)); then
  cmake -S . -B build -G Ninja "$@"
fi
cmake --build build -j"$(nproc)"
