#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if [ ! -f build/test/build.ninja ]; then
    cmake --preset test >/dev/null
fi
cmake --build --preset test
ctest --preset test "$@"
