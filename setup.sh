#!/usr/bin/env bash
# Installs the Debian packages the game needs, in layers, when they are missing:
#   ./setup.sh desktop   building and playing the desktop game (what ./run asks for)
#   ./setup.sh test      that, and the test, CI and web tool chains (./test; the default)
# It names the packages and counts them, with what apt pulls in, before installing anything, and
# says when it uses sudo (when not run as root).
set -euo pipefail
layer=${1:-test}
desktop=(cmake g++ make pkg-config libsdl2-dev libbox2d-dev libcurl4-openssl-dev libidn2-dev nlohmann-json3-dev libstb-dev
         libpng-dev libjpeg62-turbo-dev  # the pictures: sprites, screenshots, the feed's icons
         librsvg2-bin       # rasterises the sprites and the icons at build time
         fonts-dejavu-core)  # the bold font of sprite labels and of the desktop's overlay text
tests=(libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
       xvfb xauth x11-utils                     # windows on an X server in memory; xprop reads the window's icon
       dpkg-dev desktop-file-utils appstream    # the install test: the .deb's dependencies, the menu entry, the metainfo
       clang-14 libclang-rt-14-dev              # the sanitizer and fuzz tree (tools/ci/clang_tree.sh)
       clang-format                             # tools/ci/format_check.sh
       file python3 libjpeg-turbo-progs         # the install test's icon sizes; big_icons.sh (cjpeg); the web server
       time)                                    # tools/bench/desktop_budgets.sh (peak memory)
web=(emscripten node-acorn pngquant nodejs chromium chromium-driver brotli  # the web build and its test
     firefox-esr webkit2gtk-driver pulseaudio)  # the other engines' test; a null sound card for it
case $layer in
  desktop) packages=("${desktop[@]}") ;;
  test) packages=("${desktop[@]}" "${tests[@]}" "${web[@]}") ;;
  *) echo "usage: ./setup.sh [desktop|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's npm, unless the installed node brings its own.
[ "$layer" = test ] && ! command -v npm >/dev/null && missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup ($layer): all ${#packages[@]} packages are installed"
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
  echo "setup ($layer): installing packages needs root, so this uses sudo (it may ask for your password)"
fi
echo "setup ($layer): ${#missing[@]} of ${#packages[@]} packages are missing: ${missing[*]}"
$SUDO apt-get update -qq
total=$(apt-get install -s "${missing[@]}" 2>/dev/null | grep -c '^Inst ' || true)
echo "setup ($layer): with what they need that is $total packages; installing them (apt-get install)"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
echo "setup ($layer): done, $total packages installed"
