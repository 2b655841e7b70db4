#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build lacks,
# configures once and builds what changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgtest-dev libgif-dev
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool x11-apps x11-utils imagemagick
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"
