#!/usr/bin/env bash
# Installs what is missing, configures the CMake preset named first (once: a build folder that is
# already set up keeps its cache) and builds it. Further arguments go to the build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
./scripts/install-deps.sh
if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" "$@"
