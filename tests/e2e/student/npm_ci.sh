#!/usr/bin/env bash
# Installs the JavaScript clients of the end-to-end tests from the lockfile
# into DIR/node_modules. Where the npm registry cannot be reached, nothing is
# installed and it says so: the tests that need the clients then skip, with
# that reason. Any other failure fails. Usage: npm_ci.sh DIR
set -uo pipefail
dir="$1"
if npm ci --ignore-scripts --no-audit --no-fund --prefix "$dir"; then
  exit 0
fi
if ! npm ping >/dev/null 2>&1; then
  rm -rf "$dir/node_modules"
  echo "the npm registry cannot be reached: the JavaScript clients are not installed"
  exit 0
fi
exit 1
