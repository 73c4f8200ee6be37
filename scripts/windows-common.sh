# Sourced by the Windows scripts (test-windows.sh, package-windows.sh): the
# Windows libraries, the one cross-build tree both use, and a Wine of our own.

# Qt, libjpeg-turbo and GoogleTest for Windows, built once and cached.
windows_prefix="$(scripts/build-windows-deps.sh | tail -n 1)"
windows_build="$PWD/build/windows"

# Configures and builds targets (all when none are named) in the tree. Qt's own
# qt-cmake brings its toolchain, which chains to ours.
windows_build_targets() {
  "$windows_prefix/bin/qt-cmake" -S . -B "$windows_build" -G Ninja -Wno-dev \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$windows_build" -j"$(nproc)" "${targets[@]}"
}

# Starts using a Wine of its own in the scratch folder $1: a scratch home and
# prefix, so its desktop, start menu, documents and registry are the tests'
# own, and no menu builder, so nothing made under Wine reaches the real
# desktop's menus.
windows_wine() {
  mkdir -p "$1/home"
  export HOME="$1/home"
  export WINEPREFIX="$1/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  export WINEARCH=win64
  # Windows names become UTF-8 file names, whatever the machine's locale.
  export LC_ALL=C.UTF-8
  # The DLLs a cross-built program needs: Qt's and libjpeg-turbo's, and the
  # compiler's runtime.
  local runtime
  runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  export WINEPATH="$windows_prefix/bin;$runtime;/usr/x86_64-w64-mingw32/lib"
  # Wine passes no QT_* variable on to a Windows program; Qt reads WINEQT_*
  # there instead. QtTest logs to the debugger otherwise.
  export WINEQT_QPA_PLATFORM=offscreen
  # Qt's offscreen platform reads font files from a folder rather than asking
  # the system: Debian's DejaVu fonts, as the Linux tests have.
  export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
  export WINEQT_FORCE_STDERR_LOGGING=1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
}
