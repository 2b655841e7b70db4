#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy's checks on the program's own sources, as
# the build in build/ compiles them (its compile_commands.json). Fails on any
# finding. An argument narrows the files to those the regular expression
# matches (absolute paths): scripts/check-tidy.sh "$PWD/app/form1.cpp".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The build's precompiled headers are GCC's, which clang cannot read: tidy
# gets a copy of the commands without them, so it parses each file's own
# includes (and a missing one shows).
db="$root/build/tidy"
mkdir -p "$db"
sed -E 's# -Winvalid-pch##g; s# -include [^ ]*/cmake_pch\.hxx##g' \
  "$root/build/compile_commands.json" >"$db/compile_commands.json"
run-clang-tidy -quiet -p "$db" -j "$(nproc)" \
  "${1:-^$root/(port|logic|platform|widgets|app)/.*\.cpp$}"
