#!/usr/bin/env bash
# Builds the Debian package plugdex_<version>_<arch>.deb from a Release build
# of its own (no sanitizers) and prints its path. Progress goes to stderr.
#
#   scripts/package-deb.sh [--check]
#
# --check: also check the package: its control fields, the files a desktop
# needs, and lintian (when installed) without errors.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

scripts/install-deps.sh >&2

build=build/deb
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Debian's hardening: fortified functions, read-only relocations bound at start.
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGDEX_SANITIZE=OFF -DPLUGDEX_BUILD_BENCH=OFF \
  -DBUILD_TESTING=OFF "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS)" -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" >&2
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/plugdex_*.deb
(cd "$build" && cpack -G DEB) >&2
debs=("$build"/plugdex_*.deb)
deb=${debs[0]}

if $check; then
  failures=0
  fail() {
    echo "package-deb.sh: $*" >&2
    failures=$((failures + 1))
  }
  info=$(dpkg-deb --info "$deb")
  for field in "Package: plugdex" "Version: " "Architecture: " "Maintainer: " "Section: " "Depends: .*libc6" \
    "Depends: .*libjpeg62-turbo" "Depends: .*libqt6widgets6" "Description: "; do
    grep -q "^ $field" <<<"$info" || fail "no '$field' in the control fields"
  done
  contents=$(dpkg-deb --contents "$deb")
  for path in usr/bin/Plugdex usr/bin/pdInstall usr/share/mime/packages/plugdex.xml \
    usr/share/icons/hicolor/scalable/apps/plugdex.svg usr/share/applications/Plugdex.desktop \
    usr/share/applications/pdInstall.desktop usr/share/metainfo/org.plugdex.Plugdex.metainfo.xml \
    usr/share/man/man1/Plugdex.1.gz usr/share/man/man1/pdInstall.1.gz \
    usr/share/doc/plugdex/copyright usr/share/doc/plugdex/changelog.gz usr/share/doc/plugdex/guide.md \
    usr/share/doc/plugdex/screenshots/info.png; do
    grep -q " \./$path\$" <<<"$contents" || fail "$path is not in the package"
  done
  if command -v lintian >/dev/null; then
    # Warnings are reported, errors fail.
    lintian --fail-on error "$deb" >&2 || fail "lintian found errors"
  fi
  [ "$failures" -eq 0 ] || exit 1
  echo "package-deb.sh: $deb passed its checks" >&2
fi
echo "$deb"
