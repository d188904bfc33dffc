#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, when they are missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libbox2d-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev
          librsvg2-bin libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth
          fonts-dejavu-core  # the bold font of sprite labels and of the desktop's overlay text
          emscripten node-acorn pngquant nodejs chromium chromium-driver brotli)  # the web build and its test
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)  # Debian's, unless the installed node brings its own
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
