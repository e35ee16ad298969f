#!/usr/bin/env bash
# Builds everything of the fuzz configuration with clang: the libFuzzer targets under fuzz/ and
# the libraries, programs and tests beside them. Extra arguments go to the build (a target name,
# for example). CMAKE_BUILD_PARALLEL_LEVEL sets the number of jobs (3 when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
    echo "The fuzz build needs clang; install it with: sudo apt-get install clang" >&2
    exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-3}" "$@"
