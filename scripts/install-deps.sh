#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test dependencies is missing.
# Safe to run any number of times; does nothing when everything is there. Every name must be a
# real package (no virtual ones: dpkg never reports those installed, so apt would run every time).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
  libgl-dev libxkbcommon-dev libx11-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libsodium-dev qtkeychain-qt6-dev
  libbenchmark-dev
  libgsf-1-dev libxlsxwriter-dev python3-xlrd python3-openpyxl
  xvfb xauth fonts-dejavu-core openbox x11-utils xdotool
  fonts-liberation2 poppler-utils zlib1g-dev
  fonts-wine
  lintian desktop-file-utils imagemagick debootstrap
  libzint-dev zbar-tools dmtx-utils
)

# make fuzz and make test-asan also need clang and its sanitizer runtimes.
if [ "${1:-}" = sanitizers ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Eksik paketler kuruluyor: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
