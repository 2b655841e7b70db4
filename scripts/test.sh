#!/usr/bin/env bash
# Builds the program and every test (installing what they need) and runs them.
# Then builds the test suites again with AddressSanitizer, UndefinedBehavior-
# Sanitizer and LeakSanitizer in build-asan/ and runs them there (the
# end-to-end group, which drives the plain program in an X server, excepted).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" -DVELANTO_WARNINGS_AS_ERRORS=ON
echo "== Format check (clang-format) =="
"$root/scripts/check-format.sh"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)"

cd "$root"
echo "== Sanitizer build (build-asan) =="
[ -f build-asan/CMakeCache.txt ] ||
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    -DVELANTO_BUILD_TOOLS=OFF
cmake --build build-asan -j"$(nproc)"
cd build-asan
ASAN_OPTIONS=detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$(nproc)" -E '^e2e_'
