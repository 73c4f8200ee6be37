#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop reads
# from it with the freedesktop tools themselves: the programs, the desktop
# entries, the file type of .Tek files (as gio sees it), the icon, the
# AppStream metadata and the manual pages.
#
#   test_Install.sh <cmake> <build folder>
set -euo pipefail
cmake=$1
build=$2

for tool in desktop-file-validate appstreamcli xmllint update-mime-database update-desktop-database gio groff man; do
  if ! command -v "$tool" >/dev/null; then
    # scripts/test.sh installs them: on CI a missing one fails.
    if [ "${CI:-}" = true ]; then
      echo "FAIL: $tool is not installed" >&2
      exit 1
    fi
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/plugdex-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$work/root "$cmake" --install "$build" --prefix /usr >/dev/null
usr=$work/root/usr
type=application/x-plugdex-component-list

for program in Plugdex pdInstall; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not an installed program"
done
for file in share/applications/Plugdex.desktop share/applications/pdInstall.desktop \
  share/icons/hicolor/scalable/apps/plugdex.svg share/mime/packages/plugdex.xml \
  share/metainfo/org.plugdex.Plugdex.metainfo.xml share/man/man1/Plugdex.1.gz share/man/man1/pdInstall.1.gz \
  share/doc/plugdex/copyright share/doc/plugdex/changelog.gz; do
  [ -f "$usr/$file" ] || fail "$file is not installed"
done

# desktop-file-validate fails only on errors; a warning is a fault here too.
for entry in "$usr"/share/applications/*.desktop; do
  if ! report=$(desktop-file-validate "$entry" 2>&1) || grep -qE 'error|warning' <<<"$report"; then
    fail "$(basename "$entry"): $report"
  fi
done
grep -qx "MimeType=$type;" "$usr/share/applications/Plugdex.desktop" || fail "Plugdex.desktop does not offer $type"

report=$(appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml 2>&1) || fail "metainfo: $report"
report=$(xmllint --noout "$usr/share/mime/packages/plugdex.xml" 2>&1) || fail "mime package: $report"

# The installed tree as the only data folder of a desktop with an empty home,
# so nothing of this machine's own types and programs takes part. Its programs
# are on PATH, as gio passes over an entry whose program it cannot find.
report=$(update-mime-database "$usr/share/mime" 2>&1) || fail "update-mime-database: $report"
report=$(update-desktop-database "$usr/share/applications" 2>&1) || fail "update-desktop-database: $report"
mkdir -p "$work/home" "$work/files"
desktop=(env -i PATH="$usr/bin:$PATH" LC_ALL=C.UTF-8 HOME="$work/home" XDG_DATA_HOME="$work/home/data"
  XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/etc" XDG_DATA_DIRS="$usr/share")
for name in x.Tek x.tek X.TEK; do
  printf 'Title,Sample\n' >"$work/files/$name"
  found=$("${desktop[@]}" gio info -a standard::content-type "$work/files/$name" | sed -n 's/^ *standard::content-type: //p')
  [ "$found" = "$type" ] || fail "$name has the type '$found', not $type"
done
report=$("${desktop[@]}" gio mime "$type" 2>&1) || true
grep -q 'Default application.*Plugdex\.desktop' <<<"$report" || fail "gio mime $type: $report"
grep -qx "    <icon name=\"plugdex\"/>" "$usr/share/mime/packages/plugdex.xml" || fail "the type's icon is not plugdex"

for page in "$usr"/share/man/man1/*.1.gz; do
  report=$(zcat "$page" | groff -man -z -ww 2>&1)
  [ -z "$report" ] || fail "$(basename "$page"): $report"
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>&1) || fail "man -l $(basename "$page"): $text"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS; do
    grep -qx "$section" <<<"$text" || fail "$(basename "$page") has no $section section"
  done
  for option in --help --version; do
    grep -q -- "$option" <<<"$text" || fail "$(basename "$page") does not describe $option"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "installed files: all checks passed"
