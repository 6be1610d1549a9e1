#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Memorant need, and nothing when
# they are all there already. Runs as root, or through sudo.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev qt6-5compat-dev qt6-multimedia-dev qt6-tools-dev qt6-l10n-tools libgl-dev
  qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite
  xvfb xauth openbox fonts-dejavu-core tinyproxy
  clang libclang-rt-14-dev clang-format
  libespeak-ng-dev espeak-ng-data pkg-config
  libzip-dev libzstd-dev libsqlite3-dev
  qt6-translations-l10n desktop-file-utils appstream dpkg-dev file x11-utils
  at-spi2-core dbus python3-pyatspi orca xdotool
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
