#!/usr/bin/env bash
# Builds the program and every test (installing what they need) and runs them.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/../build"
ctest --output-on-failure -j"$(nproc)"
