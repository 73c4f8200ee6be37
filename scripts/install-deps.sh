#!/usr/bin/env bash
# Installs the Debian packages Plugdex needs to build, run and test, and the
# further packages named as arguments (scripts/install-windows-deps.sh).
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
  libjpeg62-turbo-dev
  libgtest-dev
  # the setup tool's tests check its files with the real freedesktop tools
  desktop-file-utils shared-mime-info libglib2.0-bin
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # the installed files' test checks the metadata and manual pages
  appstream libxml2-utils groff-base man-db
  # the Debian package: cpack's dependency lookup, and its check
  dpkg-dev file lintian
  # lupdate, for the translation template
  qt6-l10n-tools
  # the viewer's tests read the exported PDF with pdftotext and pdfinfo
  poppler-utils
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
