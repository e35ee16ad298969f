#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers on) and runs every test;
# then the GUI tests once more with the fonts of a usual desktop (scripts/desktop-fonts.sh), whose
# faces and stand-ins for other scripts are higher and wider than the ones the build installs.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build-preset.sh test
status=0
ctest --preset test "$@" || status=$?
fonts=$(./scripts/desktop-fonts.sh)
echo "GUI tests with the desktop fonts ($fonts):"
FONTCONFIG_FILE=$fonts ctest --preset test -L gui "$@" || status=$?
exit $status
