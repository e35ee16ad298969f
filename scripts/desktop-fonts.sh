#!/usr/bin/env bash
# Makes the fonts of a usual desktop (Noto, with Chinese, Japanese and Korean) available to this
# project's tests alone, without installing them: the Debian packages are unpacked into a cache
# folder beside a fontconfig file that adds them to the machine's fonts, in which sans-serif is
# Noto Sans. Prints the path of that file, for FONTCONFIG_FILE. Does nothing more when the cache
# is already there.
set -euo pipefail

packages=(fonts-noto-core fonts-noto-cjk)
cache=${ZORVIK_FONT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvik/desktop-fonts}
conf=$cache/fonts.conf
stamp=$cache/packages

if [ -f "$conf" ] && [ "$(cat "$stamp" 2>/dev/null)" = "${packages[*]}" ]; then
    echo "$conf"
    exit 0
fi

mkdir -p "$cache"
# Two test runs started together take turns; the second finds what the first unpacked.
exec 9>"$cache.lock"
flock 9
if [ -f "$conf" ] && [ "$(cat "$stamp" 2>/dev/null)" = "${packages[*]}" ]; then
    echo "$conf"
    exit 0
fi

echo "Fetching the desktop fonts for the tests: ${packages[*]}" >&2
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
fetch() { (cd "$download" && apt-get download -qq "${packages[@]}") >/dev/null 2>&1; }
if ! fetch; then
    # A machine whose package lists are missing or old learns the current versions first.
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq -o DPkg::Lock::Timeout=600 >/dev/null
    fetch || { echo "could not fetch ${packages[*]}" >&2; exit 1; }
fi

rm -rf "$cache/root" "$cache/fontconfig-cache"
for deb in "$download"/*.deb; do
    dpkg-deb -x "$deb" "$cache/root"
done

cat >"$conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$cache/fontconfig-cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$cache/root/usr/share/fonts</dir>
  <include ignore_missing="yes">$cache/root/usr/share/fontconfig/conf.avail/70-fonts-noto-cjk.conf</include>
  <alias>
    <family>sans-serif</family>
    <prefer><family>Noto Sans</family></prefer>
  </alias>
</fontconfig>
EOF
# Built once here, so the test programs do not each scan the new fonts.
if command -v fc-cache >/dev/null; then
    FONTCONFIG_FILE=$conf fc-cache "$cache/root/usr/share/fonts" >/dev/null 2>&1 || true
fi
echo "${packages[*]}" >"$stamp"
echo "$conf"
