#!/usr/bin/env bash
# Takes the screenshots of the README and the user's guide, of Plugdex and
# pdInstall on the sample catalog, under a virtual X server without a window
# manager:
#   docs/screenshots/info.png           the window as it opens, "Info" in front
#   docs/screenshots/sheet.png          a module's sheet (a double-click on its Info row)
#   docs/screenshots/vendor-dialog.png  the vendor dialog over the sheet (Return on an offer)
#   docs/screenshots/find-bar.png       the find bar (Ctrl+F, a search text, Return)
#   docs/screenshots/price-chart.png    the price chart (the Info list's context menu)
#   docs/screenshots/{price,offers}-chart{,-dark}.png  both charts in the style's
#                                       light palette and a dark one, drawn by
#                                       the charts themselves (bench_Charts)
#   docs/screenshots/pdinstall.png      pdInstall, with the sample in Documents/Tektronix
# Installs what is missing (Xvfb, xdotool, ImageMagick) and builds a Release
# Plugdex and pdInstall in build/screenshots.
#
#   scripts/screenshots.sh
#
# PLUGDEX_FIND_TEXT: the search text (default 7B85, a module of the sample).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
tools=()
command -v Xvfb >/dev/null || tools+=(xvfb)
command -v xdotool >/dev/null || tools+=(xdotool)
command -v import >/dev/null || tools+=(imagemagick)
if [ ${#tools[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${tools[@]}"
fi

build=build/screenshots
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGDEX_SANITIZE=OFF -DBUILD_TESTING=OFF \
  -DPLUGDEX_BUILD_BENCH=ON "${launcher[@]}"
cmake --build "$build" -j"$(nproc)" --target Plugdex pdInstall bench_Charts

out=$PWD/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/plugdex-screens.XXXXXX")
xvfb=
viewer=
stop() {
  if [ -n "$viewer" ]; then
    kill "$viewer" 2>/dev/null || true
    wait "$viewer" 2>/dev/null || true
  fi
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# A copy, so nothing the program does can change the committed sample; where
# pdInstall looks for catalogs, in a home of its own.
mkdir -p "$work/home/Documents/Tektronix"
cp -r examples/sample-catalog "$work/home/Documents/Tektronix/Sample"
ln -s "$work/home/Documents/Tektronix/Sample" "$work/catalog"
mkdir -m 700 "$work/run"

. scripts/xvfb-common.sh
start_xvfb "$work" screenshots.sh
# Plain Qt look, no settings of this machine's user.
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
  XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8

# Visible top-level windows of the program in front (the viewer unless class
# says otherwise), one id a line.
class=Plugdex
windows() { xdotool search --onlyvisible --class "$class" 2>/dev/null | sort || true; }

# Starts a program (the viewer on the sample by default) and sets window to
# its main window.
start() {
  if [ $# -eq 0 ]; then
    set -- "$build/viewer/Plugdex" "$work/catalog/Plug-ins.Tek"
  fi
  "$@" &
  viewer=$!
  window=
  for _ in $(seq 100); do
    window=$(windows | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "screenshots.sh: the window of $1 did not open" >&2; exit 1; }
  # Without a window manager nobody gives the window the keyboard.
  xdotool windowfocus --sync "$window"
  sleep 1
}

finish() {
  kill "$viewer"
  wait "$viewer" || true
  viewer=
}

# The first window that opens beside the windows listed in before, or nothing.
new_window() {
  local before=$1 id
  for _ in $(seq 50); do
    for id in $(windows); do
      grep -qx "$id" <<<"$before" || { echo "$id"; return; }
    done
    sleep 0.2
  done
}

# The screen's rectangle of a window, as import's -crop takes it.
area() {
  local x y width height
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$X y=$Y width=$WIDTH height=$HEIGHT
  echo "${width}x${height}+${x}+${y}"
}

# (a) The window as it opens, "Info" in front.
start
import -window "$window" "$out/info.png"

# (b) A module's sheet: a double-click on the first Info row (7A26, the first
# module), just below the tab row and the column headers.
xdotool mousemove --window "$window" 40 45 click --repeat 2 --delay 80 1
sleep 1
import -window "$window" "$out/sheet.png"

# (c) The vendor dialog: Return on the sheet's first offer. The dialog is
# modal and stays open until the viewer ends; it is taken with the sheet
# around it, as the user sees it.
xdotool mousemove --window "$window" 420 145 click 1
before=$(windows)
xdotool key Return
dialog=$(new_window "$before")
[ -n "$dialog" ] || { echo "screenshots.sh: no vendor dialog opened" >&2; exit 1; }
sleep 1
import -window root -crop "$(area "$window")" +repage "$out/vendor-dialog.png"
finish

# (d) The find bar with a search text that the sample holds.
start
xdotool key --clearmodifiers ctrl+f
sleep 0.5
xdotool type --delay 60 "${PLUGDEX_FIND_TEXT:-7B85}"
xdotool key Return
sleep 1
import -window "$window" "$out/find-bar.png"
finish

# (e) The price chart, from the context menu of the Info list (the first page):
# its first entry is "Price Chart…".
start
before=$(windows)
# The second row of the list, below the tab row and the column headers.
xdotool mousemove --window "$window" 120 60 click 3
menu=$(new_window "$before")
[ -n "$menu" ] || { echo "screenshots.sh: no context menu opened" >&2; exit 1; }
sleep 0.5
# The menu opens with its corner at the pointer; its first entry is just below.
xdotool mousemove_relative 40 12 click 1
chart=$(new_window "$before"$'\n'"$menu")
[ -n "$chart" ] || { echo "screenshots.sh: no chart window opened" >&2; exit 1; }
sleep 1
import -window "$chart" "$out/price-chart.png"
finish

# (f) pdInstall, which finds the sample in Documents/Tektronix.
class=pdInstall
start "$build/setup/pdInstall"
sleep 1
import -window "$window" "$out/pdinstall.png"
finish

# (g) Both charts, light and dark: a window has no dark palette without a
# desktop theme, so the charts are drawn into pictures in each palette. This
# replaces (e)'s capture of price-chart.png with the same chart, drawn alike.
QT_QPA_PLATFORM=xcb "$build/bench/bench_Charts" --screenshots "$out" "$work/catalog/Plug-ins.Tek" >/dev/null

echo "screenshots in $out: info.png sheet.png vendor-dialog.png find-bar.png price-chart.png" \
  "price-chart-dark.png offers-chart.png offers-chart-dark.png pdinstall.png"
