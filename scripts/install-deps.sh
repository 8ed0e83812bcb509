#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, only when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-serialport-dev libgl-dev
  libxml2-dev libzip-dev libcurl4-openssl-dev libchm-dev fonts-liberation2 fontconfig
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev llvm
  tftpd-hpa socat poppler-utils unzip zip python3 libxml2-utils xvfb stress-ng curl jq
  qt6-svg-dev fp-utils xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
