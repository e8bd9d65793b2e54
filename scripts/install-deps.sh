#!/usr/bin/env bash
# Installs the Debian packages the project needs; skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libpng-dev libjpeg-dev libwebp-dev libtiff-dev zlib1g-dev libminizip-dev
  libcurl4-openssl-dev libssl-dev
  libprotobuf-dev protobuf-compiler
  libjsoncpp-dev rapidjson-dev libtinyxml2-dev libxml2-dev libicu-dev
  # The stand-in world's books.
  libsqlite3-dev
  libopenal-dev libsndfile1-dev
  # The stand-in servers' sockets, loops and HTTP (Boost.Asio, Boost.Beast).
  libboost-dev
  libglib2.0-dev dbus-daemon
  systemd
  # The publisher's web pages inside the game (linux/webview); its tests drive
  # a private X server through XTest.
  libwebkit2gtk-4.1-dev libx11-dev libxtst-dev
  xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
