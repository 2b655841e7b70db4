#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy's checks on the program's own sources, as
# the build in build/ compiles them (its compile_commands.json). Fails on any
# finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
run-clang-tidy -quiet -p "$root/build" -j "$(nproc)" \
  "^$root/(port|logic|platform|widgets|app)/.*\.cpp$"
