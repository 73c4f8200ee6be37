#!/usr/bin/env bash
# Builds what the Windows programs and their tests link against -- Qt,
# libjpeg-turbo and GoogleTest -- from Debian's own source packages with the MinGW-w64 cross
# compilers, into a cache folder that later runs reuse.
#
#   scripts/build-windows-deps.sh        prints the prefix when done
#
# The cache is $PLUGDEX_WINDOWS_CACHE, or ~/.cache/plugdex-windows. A prefix is
# reused while its stamp matches this script, so a changed recipe rebuilds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

cache="${PLUGDEX_WINDOWS_CACHE:-$HOME/.cache/plugdex-windows}"
prefix="$cache/prefix"
stamp="$prefix/.plugdex-stamp"
recipe="$(cat "$0" "$here/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-16)"

"$here/scripts/install-windows-deps.sh"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
  echo "$prefix"
  exit 0
fi

jobs="$(nproc)"
work="$cache/work"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
# Qt records the toolchain file's path, so it lives beside the prefix rather
# than in a clone that may move.
cp "$here/cmake/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
toolchain="$prefix/mingw-w64-x86_64.cmake"

# Debian's source packages, from the same archive and suites as the binaries.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
src_list=/etc/apt/sources.list.d/plugdex-deb-src.sources
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$src_list" ] && continue
      grep -q '^URIs:.*debian' "$f" || continue
      sed -e 's/^Types:.*/Types: deb-src/' "$f"
      echo
    done
  } | "${as_root[@]}" tee "$src_list" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list | "${as_root[@]}" tee -a "$src_list" >/dev/null
  fi
  "${as_root[@]}" apt-get update -qq
fi
cd "$work"
apt-get source -qq --download-only libjpeg-turbo qt6-base
# Debian's signing keys are not installed here; the archive's own signature
# already vouched for the files apt fetched.
for dsc in *.dsc; do dpkg-source -q -x "$dsc" >/dev/null 2>&1; done
jpeg_src="$(ls -d "$work"/libjpeg-turbo-*/)"
qtbase_src="$(ls -d "$work"/qt6-base-*/)"

echo "Building libjpeg-turbo for Windows"
cmake -S "$jpeg_src" -B "$work/build-jpeg" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JPEG8=OFF >/dev/null
cmake --build "$work/build-jpeg" -j"$jobs" >/dev/null
cmake --install "$work/build-jpeg" >/dev/null

echo "Building GoogleTest for Windows"
cmake -S /usr/src/googletest -B "$work/build-gtest" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/build-gtest" -j"$jobs" >/dev/null
cmake --install "$work/build-gtest" >/dev/null

# Debian's repacked Qt has no wintab headers; Wine's LGPL ones serve, given
# the three Wine-only macros they use.
wintab="$qtbase_src/src/3rdparty/wintab"
mkdir -p "$wintab"
for h in wintab pktdef; do
  {
    echo "#pragma once"
    echo "#ifndef DECL_WINELIB_TYPE_AW"
    echo "#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;"
    echo "#endif"
    echo "#ifndef WINELIB_NAME_AW"
    echo "#ifdef UNICODE"
    echo "#define WINELIB_NAME_AW(func) func##W"
    echo "#else"
    echo "#define WINELIB_NAME_AW(func) func##A"
    echo "#endif"
    echo "#endif"
    echo "#ifndef API"
    echo "#define API WINAPI"
    echo "#endif"
    echo "#include </usr/include/wine/wine/windows/$h.h>"
  } >"$wintab/$h.h"
done
# With Direct2D off, the DirectWrite font engine and database are not built,
# though the windows plugin and the print engine still refer to them.
sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
  "$qtbase_src/src/plugins/platforms/windows/qwindowsintegration.cpp"
sed -i 's/^#if QT_CONFIG(directwrite)$/#if QT_CONFIG(directwrite) \&\& QT_CONFIG(direct2d)/' \
  "$qtbase_src/src/printsupport/platform/windows/qprintengine_win.cpp"

echo "Building Qt for Windows (the long part: about 15 minutes on 2 cores)"
mkdir -p "$work/build-qtbase"
cd "$work/build-qtbase"
"$qtbase_src/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
  -release -shared -nomake examples -nomake tests -no-dbus -no-opengl -no-icu \
  -qt-freetype -qt-zlib -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-pcre -qt-doubleconversion \
  -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml \
  -no-feature-vulkan -no-feature-direct2d \
  -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/qtbase-configure.log" 2>&1 \
  || { tail -40 "$work/qtbase-configure.log"; exit 1; }
cmake --build . -j"$jobs" >"$work/qtbase-build.log" 2>&1 \
  || { grep -m5 -B5 -A5 -E 'error|Error' "$work/qtbase-build.log"; exit 1; }
cmake --install . >/dev/null

# The sources and build trees are large and only needed once.
cd "$cache"
rm -rf "$work"
echo "$recipe" >"$stamp"
echo "$prefix"
