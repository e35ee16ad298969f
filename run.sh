#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Zorvik with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build-preset.sh release
program=build/release/bin/zorvik
if [ ! -x "$program" ]; then
    echo "Zorvik is not built yet: this build has no main program." >&2
    exit 1
fi
exec "$program" "$@"
