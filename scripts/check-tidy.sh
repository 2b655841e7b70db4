#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy's checks on the program's own sources, as
# build/ compiles them (its compile_commands.json). Fails on any finding.
# The program compiles in batches of sixteen files (unity build), and tidy
# checks the batches: Qt's headers, which take most of its time, are parsed
# once per batch. An argument narrows the check to the batches holding the
# files a regular expression names (absolute paths):
#   scripts/check-tidy.sh "$PWD/app/form1.cpp"
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
sources="${1:-^$root/(port|logic|platform|widgets|app)/.*\.cpp$}"

# The batches that hold a named file, and the named files compiled alone
# (those with flags of their own).
batches=()
while IFS= read -r unity; do
  while IFS= read -r path; do
    if [[ "$path" =~ $sources ]]; then
      batches+=("$unity")
      break
    fi
  done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$unity")
done < <(find "$build" -path '*/Unity/unity_*_cxx.cxx' -not -path '*/tests/*' | sort)
files="$sources"
for unity in "${batches[@]}"; do files="$files|^$unity$"; done

# The build's precompiled headers are GCC's, which clang cannot read: tidy
# gets a copy of the commands without them, so it parses each file's own
# includes (and a missing one shows).
db="$build/tidy"
mkdir -p "$db"
sed -E 's# -Winvalid-pch##g; s# -include [^ ]*/cmake_pch\.hxx##g' \
  "$build/compile_commands.json" >"$db/compile_commands.json"
# A batch lies in the build folder, where clang-tidy would find no .clang-tidy.
run-clang-tidy -quiet -p "$db" -j "$(nproc)" -config "$(cat "$root/.clang-tidy")" "$files"
