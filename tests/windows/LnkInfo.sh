#!/usr/bin/env bash
# Reads the shell links the Windows desktop test left in folder $1 with
# lnkinfo (liblnk), which owes nothing to the shell that wrote them, and checks
# each property the setup tool sets: the target, the arguments, the working
# folder, the description and the icon with its index.
set -euo pipefail
folder="$1"
viewer='C:\Program Files\Plugdex\Plugdex.exe'
status=0
count=0

field() { # the value of lnkinfo's line "<name> : <value>"
  sed -n "s/^[[:space:]]*$1[[:space:]]*: //p" <<<"$2" | head -n 1
}

expect() { # file, property, got, wanted
  if [ "$3" != "$4" ]; then
    echo "$1: $2 is [$3], not [$4]" >&2
    status=1
  fi
}

for link in "$folder"/*.lnk; do
  [ -e "$link" ] || break
  count=$((count + 1))
  info="$(lnkinfo "$link")"
  case "$(basename "$link")" in
    *-Scopes.lnk) catalog='Scopes'; title='Scope Plug-ins' ;;
    *-My-Amps.lnk) catalog='My Amps'; title='Amplifiers' ;;
    *) echo "unexpected link $link" >&2; status=1; continue ;;
  esac
  # Documents\Tektronix\<catalog>, wherever Wine keeps the user's documents.
  arguments="$(field 'Command line arguments' "$info")"
  case "$arguments" in
    \"*'\Tektronix\'"$catalog"'\List.Tek"') ;;
    *) echo "$link: arguments [$arguments]" >&2; status=1 ;;
  esac
  folder_of_list="${arguments%\\List.Tek\"}\""
  expect "$link" 'the working folder' "$(field 'Working directory' "$info")" "$folder_of_list"
  expect "$link" 'the description' "$(field 'Description' "$info")" "\"$title\""
  expect "$link" 'the icon' "$(field 'Icon location' "$info")" "$viewer"
  expect "$link" 'the icon index' "$(field 'Icon index' "$info")" 0
  target="$(field 'Local path' "$info")"
  [ -n "$target" ] || target="$(field 'Relative path' "$info")"
  expect "$link" 'the target' "$target" "$viewer"
done

expect "$folder" 'the number of links' "$count" 4
exit "$status"
