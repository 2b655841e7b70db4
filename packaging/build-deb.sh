#!/usr/bin/env bash
# Builds the Debian package: a release build of its own (installed under /usr,
# the help file compiled in at its installed path, no tests, no tools), then
# cpack. The package lands in the build folder (default: build-deb/).
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$source_dir/build-deb}"

cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELANTO_HELP_FILE=/usr/share/velanto/VELANTO.HLP \
  -DVELANTO_BUILD_TESTS=OFF \
  -DVELANTO_BUILD_TOOLS=OFF
cmake --build "$build_dir" --target velanto -j"$(nproc)"
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/velanto_*.deb
