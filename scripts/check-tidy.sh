#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy's checks on the program's own sources, as
# a build compiles them (its compile_commands.json). Fails on any finding.
#
#   scripts/check-tidy.sh [REGEX]          each file as build/ compiles it; a
#       regular expression narrows the files (absolute paths):
#       scripts/check-tidy.sh "$PWD/app/form1.cpp"
#   scripts/check-tidy.sh --batches DIR    the batches of DIR's unity build
#       (scripts/test.sh's sanitizer build): Qt's headers, which take most of
#       the time, are parsed once per batch of eight files, not once per file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
layers='(port|logic|platform|widgets|app)'
build="$root/build"
files="^$root/$layers/.*\.cpp$"
config=()
if [[ "${1:-}" == --batches ]]; then
  build="$(cd "$2" && pwd)"
  # A batch lies in the build folder, where clang-tidy finds no .clang-tidy.
  config=(-config "$(cat "$root/.clang-tidy")")
  # The batches, and the files a batch leaves out (those with flags of their own).
  files="^($root/$layers/.*\.cpp|$build/$layers(/[a-z_]+)*/CMakeFiles/[^/]+/Unity/unity_[0-9]+_cxx\.cxx)$"
elif [[ -n "${1:-}" ]]; then
  files="$1"
fi
# The build's precompiled headers are GCC's, which clang cannot read: tidy
# gets a copy of the commands without them, so it parses each file's own
# includes (and a missing one shows).
db="$build/tidy"
mkdir -p "$db"
sed -E 's# -Winvalid-pch##g; s# -include [^ ]*/cmake_pch\.hxx##g' \
  "$build/compile_commands.json" >"$db/compile_commands.json"
run-clang-tidy -quiet -p "$db" -j "$(nproc)" "${config[@]}" "$files"
