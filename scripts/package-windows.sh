#!/usr/bin/env bash
# Makes the Windows packages: a zip and an installer (NSIS), each holding both
# programs with every DLL and Qt plugin they need, and the sample catalog.
#   scripts/package-windows.sh           build/windows-package/Plugdex-<v>-windows-x64.{zip,exe}
#   scripts/package-windows.sh --check   then installs it silently under Wine,
#                                        opens the sample catalog in the
#                                        installed Plugdex.exe under Xvfb (a
#                                        screenshot beside the packages),
#                                        checks that neither uninstalling nor
#                                        installing again goes ahead while it
#                                        runs, reads the installed programs'
#                                        headers and resources, and uninstalls
#                                        it, checking each step; first, that
#                                        every DLL it ships has an entry in
#                                        its notices
set -euo pipefail
cd "$(dirname "$0")/.."
here="$PWD"

. scripts/windows-common.sh
prefix="$windows_prefix"
build="$windows_build"
out="$here/build/windows-package"
windows_build_targets Plugdex pdInstall
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

stage="$out/stage/Plugdex"
rm -rf "$out/stage"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/Plugdex.exe" "$build/pdInstall.exe" "$stage/"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport libjpeg-62; do
  cp "$prefix/bin/$dll.dll" "$stage/"
done
gcc_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
cp "$gcc_runtime/libgcc_s_seh-1.dll" "$gcc_runtime/libstdc++-6.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
cp -r examples/sample-catalog "$stage/Sample Catalog"
# The user's guide that F1 shows, beside the programs, with its pictures.
mkdir -p "$stage/screenshots"
cp docs/guide.md "$stage/"
grep -o 'screenshots/[A-Za-z0-9_-]*\.png' docs/guide.md | sort -u | while read -r picture; do
  cp "docs/$picture" "$stage/screenshots/"
done
# The licence and the notices of what the package carries, with Windows line
# breaks for the editors there.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed 's/$/\r/' packaging/windows/THIRD-PARTY-NOTICES.txt >"$stage/THIRD-PARTY-NOTICES.txt"
cp viewer/plugdex.ico "$out/stage/"

# Every file and folder the installer puts in place, for its uninstaller.
(
  cd "$stage"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|' >"$out/stage/uninstall-files.nsh"
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|' >"$out/stage/uninstall-folders.nsh"
)

zip="$out/Plugdex-$version-windows-x64.zip"
installer="$out/Plugdex-$version-setup.exe"
rm -f "$zip" "$installer"
(cd "$out/stage" && zip -qr "$zip" Plugdex)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer" packaging/windows/Plugdex.nsi
echo "$zip ($(du -k "$zip" | cut -f1) KiB)"
echo "$installer ($(du -k "$installer" | cut -f1) KiB)"

[ "${1:-}" = "--check" ] || exit 0

# What the zip holds is what was staged: every DLL there needs its notice.
scripts/check-notices.sh "$stage"

# The real run, in a Wine of its own.
scratch="$out/wine"
rm -rf "$scratch"
windows_wine "$scratch"
# The installed programs must find everything in their own folder.
export WINEPATH=""
unset WINEQT_QPA_PLATFORM
programs="$WINEPREFIX/drive_c/Program Files/Plugdex"
wine "$installer" /S
wineserver -w
for file in Plugdex.exe pdInstall.exe Uninstall.exe platforms/qwindows.dll "Sample Catalog/Plug-ins.Tek" guide.md \
  LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ -f "$programs/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/pdInstall.lnk" ] \
  || { echo "no start menu entry for pdInstall" >&2; exit 1; }
# GUI programs (no console window), with their manifest, version and icon.
tests/windows/ProgramResources.sh "$version" "$programs/Plugdex.exe" "$programs/pdInstall.exe"

# The installed viewer on its sample catalog, in a window on a virtual screen.
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  wine "$1" "C:\\Program Files\\Plugdex\\Sample Catalog\\Plug-ins.Tek" &
  viewer=$!
  for _ in $(seq 60); do
    sleep 1
    xwininfo -root -tree 2>/dev/null | grep -q "Tektronix 7000 Plug-ins" && break
  done
  sleep 2
  import -window root "$2"
  xwininfo -root -tree | grep -q "Tektronix 7000 Plug-ins" || { echo "the viewer window did not open" >&2; exit 1; }
  # While it runs, its files are neither removed nor replaced: the
  # uninstaller (run in place, so it is waited for) leaves everything, the
  # installer gives up with exit code 2.
  wine "$3\\Uninstall.exe" /S "_?=$3" || true
  for file in Plugdex.exe pdInstall.exe Uninstall.exe; do
    [ -f "$5/$file" ] || { echo "$file was uninstalled while Plugdex ran" >&2; exit 1; }
  done
  status=0
  wine "$4" /S || status=$?
  [ "$status" -eq 2 ] || { echo "the installer did not refuse a running Plugdex ($status)" >&2; exit 1; }
  kill $viewer 2>/dev/null || true
  wineserver -k
' _ "$programs/Plugdex.exe" "$out/installed-viewer.png" 'C:\Program Files\Plugdex' "$installer" "$programs"
echo "$out/installed-viewer.png"

# The current user's association as pdInstall writes it for this
# installation, with .Tek since given to another program, which must stay.
classes='HKCU\Software\Classes'
wine reg add "$classes\.Tek" /ve /d Other.1 /f >/dev/null
wine reg add "$classes\.Tek\OpenWithProgids" /v Plugdex.1 /t REG_NONE /f >/dev/null
wine reg add "$classes\Plugdex.1\shell\Open\command" /ve /d '"C:\Program Files\Plugdex\Plugdex.exe" "%1"' /f >/dev/null

wine "$programs/Uninstall.exe" /S
wineserver -w
sleep 2
for key in "$classes\Plugdex.1" "$classes\.Tek\OpenWithProgids"; do
  if wine reg query "$key" >/dev/null 2>&1; then
    echo "the uninstaller left $key" >&2
    exit 1
  fi
done
wine reg query "$classes\.Tek" /ve 2>/dev/null | grep -q Other.1 \
  || { echo "the uninstaller took .Tek from the program it now belongs to" >&2; exit 1; }
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plugdex' >/dev/null 2>&1; then
  echo "the uninstall entry stayed" >&2
  exit 1
fi
if [ -e "$programs" ]; then
  echo "left behind after uninstalling:" >&2
  find "$programs" >&2
  exit 1
fi
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/pdInstall.lnk" ] \
  || { echo "the start menu entry stayed" >&2; exit 1; }
wineserver -k 2>/dev/null || true
echo "installed, ran and uninstalled under Wine"
