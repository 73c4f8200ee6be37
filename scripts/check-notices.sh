#!/usr/bin/env bash
# Fails when a DLL in a Windows package's folder has no entry in its notices:
# every DLL must be named, by its path inside the folder, on a "Files:" line of
# THIRD-PARTY-NOTICES.txt (or on the indented lines that continue it).
#
#   scripts/check-notices.sh FOLDER [NOTICES]    NOTICES: FOLDER/THIRD-PARTY-NOTICES.txt
set -euo pipefail
folder=${1:?usage: $0 FOLDER [NOTICES]}
notices=${2:-$folder/THIRD-PARTY-NOTICES.txt}
[ -f "$notices" ] || { echo "check-notices.sh: no $notices" >&2; exit 1; }

# The names on the Files: lines, one a line.
named=$(tr -d '\r' <"$notices" | awk '
  /^Files:/ { files = 1; sub(/^Files:/, ""); print; next }
  files && /^[ \t]/ { print; next }
  { files = 0 }' | tr ', \t' '\n\n\n' | sed '/^$/d')

missing=0
while IFS= read -r dll; do
  if ! grep -qxF "$dll" <<<"$named"; then
    echo "check-notices.sh: $dll is shipped but has no entry in $(basename "$notices")" >&2
    missing=$((missing + 1))
  fi
done < <(cd "$folder" && find . -iname '*.dll' | sed 's|^\./||' | sort)
[ "$missing" -eq 0 ]
