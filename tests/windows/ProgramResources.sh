#!/usr/bin/env bash
# Reads the Windows programs' own headers and resources, as the system does
# before running them:
#   ProgramResources.sh VERSION PROGRAM.exe...
# each must be a GUI-subsystem program (no console window), aware of Remote
# Desktop sessions, and carry an icon, its application manifest (long paths,
# Windows 10 and 11, per-monitor DPI v2, the UTF-8 code page) and version
# resources naming the product and VERSION. Runs on the build machine, with
# binutils for MinGW-w64 and wrestool (icoutils).
set -euo pipefail
version="$1"
shift
status=0
fail() {
  echo "$1: $2" >&2
  status=1
}

for program in "$@"; do
  name="$(basename "$program" .exe)"
  headers="$(x86_64-w64-mingw32-objdump -p "$program")"
  subsystem="$(awk '$1 == "Subsystem" { print $2; exit }' <<<"$headers")"
  [ "$subsystem" = "00000002" ] || fail "$program" "subsystem $subsystem, not 00000002 (Windows GUI)"
  characteristics="$(awk '$1 == "DllCharacteristics" { print $2; exit }' <<<"$headers")"
  (( (16#${characteristics:-0} & 0x8000) != 0 )) || fail "$program" "not marked aware of Terminal Services (DllCharacteristics $characteristics)"

  wrestool -l --type=14 "$program" 2>/dev/null | grep -q . || fail "$program" "no icon"

  manifest="$(wrestool -x --raw --type=24 --name=1 "$program" 2>/dev/null | tr -d '\r' || true)"
  for wanted in \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
    grep -qF "$wanted" <<<"$manifest" || fail "$program" "the manifest lacks $wanted"
  done

  # The version block's texts are UTF-16; each name is followed by its value.
  texts="$(wrestool -x --raw --type=16 "$program" 2>/dev/null | strings -el -n 3 || true)"
  for pair in "ProductName=Plugdex" "ProductVersion=$version" "FileVersion=$version" \
    "OriginalFilename=$name.exe" "FileDescription="; do
    key="${pair%%=*}"
    value="$(grep -A1 -x "$key" <<<"$texts" | sed -n 2p || true)"
    if [ -z "$value" ] || { [ -n "${pair#*=}" ] && [ "$value" != "${pair#*=}" ]; }; then
      fail "$program" "version resource $key is [$value], wanted [${pair#*=}]"
    fi
  done
done
[ "$status" -eq 0 ] && echo "checked $# programs: GUI subsystem, icon, manifest and version"
exit "$status"
