#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing; with the argument
# "fuzz", also clang and its libFuzzer runtime, which only tools/fuzz uses.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libcurl4-openssl-dev libssl-dev libgtest-dev libgmock-dev
  libbenchmark-dev fonts-noto-cjk clang-format qt6-translations-l10n lld)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
