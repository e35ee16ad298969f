#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing. Quiet when all are there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libpugixml-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-dejavu-core xvfb openbox libxcb1-dev ccache lld
)

missing_packages() {
    missing=()
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
}

missing_packages
[ ${#missing[@]} -eq 0 ] && exit 0

# ./run.sh and ./test.sh started together take turns here; the second finds what the first
# installed. apt itself waits for another program's package manager instead of failing at once.
exec 9>"${TMPDIR:-/tmp}/zorvik-install-deps-$(id -u).lock"
flock 9
missing_packages
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
apt=($sudo apt-get -y -qq -o DPkg::Lock::Timeout=600)
if ! "${apt[@]}" install --no-install-recommends "${missing[@]}" >/dev/null; then
    "${apt[@]}" update >/dev/null
    "${apt[@]}" install --no-install-recommends "${missing[@]}" >/dev/null
fi
