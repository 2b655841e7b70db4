#!/usr/bin/env bash
# Builds the program (installing what it needs) and starts it.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$(dirname "${BASH_SOURCE[0]}")/../build/bin/velanto"
