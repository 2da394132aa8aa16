#!/usr/bin/env bash
# Installs the Debian packages Velmor needs to build, run and test, when any is missing.
# Idempotent and quiet when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libboost-dev libboost-filesystem-dev
  libjsoncpp-dev libpugixml-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev
  libglfw3-dev libepoxy-dev libgl1-mesa-dri libglx-mesa0 xvfb xauth
  libfreetype-dev libfontconfig-dev fonts-lato fonts-dejavu-core
  libgtk-3-dev xdg-utils
  librsvg2-bin
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
