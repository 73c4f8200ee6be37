#!/usr/bin/env bash
# Installs the Debian packages the Windows build, its tests under Wine and its
# packages need. Quick and silent when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # the cross compilers; -posix for std::thread, which GoogleTest needs
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  # Qt's own build, and libjpeg-turbo's SIMD code
  ninja-build nasm qt6-base-dev-tools
  # Debian's source packages, and Wine's wintab headers, which the repacked Qt lacks
  dpkg-dev libwine-dev
  # running the programs and their tests
  wine wine64
  # the tests read the launchers back with lnkinfo, and the programs'
  # resources (manifest, version, icon) with wrestool
  liblnk-utils icoutils
  # the installer, and the zip
  nsis zip
  # the real run: a window under a virtual X server, and its screenshot
  xvfb xauth x11-utils imagemagick
)

scripts/install-deps.sh "${packages[@]}"
