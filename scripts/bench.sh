#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (Release) and measures the
# viewer's start-up against the file-reading floor on generated catalogs, and
# the window's interactions on the 4,000-module catalog in a real window under
# Xvfb. Prints a Markdown report for docs/performance.md on stdout; progress
# goes to stderr.
#
#   scripts/bench.sh [--quick]
#
# --quick: only the 250- and 1,000-module catalogs, and no interactions.
# PLUGDEX_VIEWER_BENCH=<program>: measure that viewer benchmark program instead
# of the one built here (it must print the same key=value lines).
# PLUGDEX_BEFORE_INTERACTION=<program>, PLUGDEX_BEFORE_VIEWER=<program>: an
# earlier build's bench_Interaction and bench_ViewerStartup, run alternately
# with this build's on the same catalogs, for a before/after table.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

scripts/install-deps.sh >&2

build=build/bench
bin=$build/bench
targets=(bench_Generate bench_ReadFloor bench_Decode bench_Interaction)
viewer=${PLUGDEX_VIEWER_BENCH:-}
if [ -z "$viewer" ]; then
  targets+=(bench_ViewerStartup)
  viewer=$bin/bench_ViewerStartup
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGDEX_BUILD_BENCH=ON -DBUILD_TESTING=OFF >&2
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/plugdex-bench.XXXXXX")
xvfb=
stop() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# id, modules, modules per category. Each is compared per module with the
# 250-module catalog of the same layout.
catalogs=("c250 250 100" "c1000 1000 100")
$quick || catalogs+=("c4000 4000 100" "o250 250 250" "o4000 4000 4000")

# 4000 -> 4,000
group() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }

# The value of the first KEY=... line of file, everything after the first "=".
value() {
  local key=$1 file=$2 found
  found=$(awk -v key="$key" 'index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$file")
  if [ -z "$found" ]; then
    echo "bench.sh: no $key= line in $file:" >&2
    cat "$file" >&2
    exit 1
  fi
  printf '%s\n' "$found"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# a / b with decimals places.
divide() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { printf("%." d "f", a / b) }'; }

# Runs program with its arguments, its stdout into file; stops everything when it fails.
run() {
  local file=$1
  shift
  if ! "$@" >"$file" 2>"$file.err"; then
    echo "bench.sh: failed: $*" >&2
    cat "$file" "$file.err" >&2
    exit 1
  fi
}

# The viewer benchmark once per run, each a new process; sets samples to the
# values of key, in run order.
viewer_samples() {
  local list=$1 option=$2 key=$3 runs=$4 out i
  samples=()
  for ((i = 1; i <= runs; i++)); do
    out=$work/viewer$option.$i
    run "$out" "$viewer" "$list" "$option"
    samples+=("$(value "$key" "$out")")
  done
}

for entry in "${catalogs[@]}"; do
  read -r id modules per <<<"$entry"
  echo "generating $(group "$modules") modules, $per per category" >&2
  run "$work/$id.generated" "$bin/bench_Generate" "$work/$id" "$modules" "$per"
done
# Gigabytes were just written: let their write-back end before anything is timed.
sync

declare -A floor startup rss drawn shown
for entry in "${catalogs[@]}"; do
  read -r id modules per <<<"$entry"
  list=$work/$id/List.Tek
  echo "measuring $id" >&2
  run "$work/$id.floor" "$bin/bench_ReadFloor" "$list" 5
  floor[$id]=$(value floor_ms "$work/$id.floor")
  viewer_samples "$list" --startup startup_ms 3
  startup[$id]=$(median "${samples[@]}")
  # The same three processes' peak memory, read from their saved output.
  samples=()
  for i in 1 2 3; do samples+=("$(value rss_startup_kib "$work/viewer--startup.$i")"); done
  rss[$id]=$(median "${samples[@]}")
  if [ "$modules" -eq 4000 ]; then
    viewer_samples "$list" --draw-all rss_drawn_kib 1
    drawn[$id]=${samples[0]}
    viewer_samples "$list" --category-show category_show_ms 1
    shown[$id]=${samples[0]}
  fi
done

echo "measuring the first picture and a repaint" >&2
list=$work/c1000/List.Tek
viewer_samples "$list" --first-picture first_picture_ms 3
first_picture=$(median "${samples[@]}")
samples=()
for i in 1 2 3; do samples+=("$(value max_timer_gap_ms "$work/viewer--first-picture.$i")"); done
timer_gap=$(median "${samples[@]}")
target=$(value picture_target "$work/viewer--first-picture.1")
picture=$(value picture_file "$work/viewer--first-picture.1")
if [[ ! $target =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "bench.sh: picture_target=$target is not <w>x<h>" >&2
  exit 1
fi
run "$work/decode" "$bin/bench_Decode" "$picture" "${target%x*}" "${target#*x}"
decode=$(value decode_ms "$work/decode")
decode_first=$(value decode_first_ms "$work/decode")
scale=$(value decode_scale "$work/decode")
viewer_samples "$list" --repaint repaint_ms 3
repaint=$(median "${samples[@]}")

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)
commit=$(git describe --always --dirty 2>/dev/null || echo unknown)

echo "### Start-up on generated catalogs"
echo
echo "$(date -u +%F), commit $commit, Release build, ${cpu:-unknown CPU} ($(nproc) cores), Qt ${qt%%+*}."
echo "Every module has a 1600×1200 JPEG, a three-line description and five offers."
echo "The catalogs were just written, so the page cache is warm for every figure alike."
echo "Floor: reading and splitting the files the viewer reads, no window (median of 5 runs in one process)."
echo "Viewer: start-up, its peak RSS, the first picture and the repaint are medians of 3 processes;"
echo "the peak RSS with every sheet drawn and the first show of a category come from one process each."
echo
echo "| Catalog | Floor (ms) | Start-up (ms) | Start-up / floor | Start-up per module (ms) | Per module vs 250 | Peak RSS after start-up (MiB) | Peak RSS, every sheet drawn (MiB) | First show of a category (ms) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for entry in "${catalogs[@]}"; do
  read -r id modules per <<<"$entry"
  if [ "$per" -ge "$modules" ]; then
    layout="one category"
    base=o250
  else
    layout="$per per category"
    base=c250
  fi
  per_module=$(divide "${startup[$id]}" "$modules" 6)
  base_per_module=$(divide "${startup[$base]}" 250 6)
  row="| $(group "$modules") modules, $layout | $(divide "${floor[$id]}" 1 1) | $(divide "${startup[$id]}" 1 0)"
  row+=" | $(divide "${startup[$id]}" "${floor[$id]}" 1)× | $(divide "$per_module" 1 3)"
  row+=" | $(divide "$per_module" "$base_per_module" 2)× | $(divide "${rss[$id]}" 1024 0)"
  if [ -n "${drawn[$id]:-}" ]; then
    row+=" | $(divide "${drawn[$id]}" 1024 0) | $(divide "${shown[$id]}" 1 0) |"
  else
    row+=" | – | – |"
  fi
  echo "$row"
done
echo
echo "First picture on the 1,000-module catalog, fitted to ${target/x/×}:"
echo
echo "| Measure | Value |"
echo "|---|---:|"
echo "| First picture on screen, viewer | $(divide "$first_picture" 1 1) ms |"
echo "| Plain libjpeg decode of the same file at scale $scale/8 (median of 5) | $(divide "$decode" 1 1) ms |"
echo "| Viewer / plain decode | $(divide "$first_picture" "$decode" 2)× |"
echo "| The same decode, first in its process (fresh memory) | $(divide "$decode_first" 1 1) ms |"
echo "| Longest gap of a 2 ms timer during the decode | $(divide "$timer_gap" 1 1) ms |"
echo "| Repaint of a drawn sheet at 1600×1000 | $(divide "$repaint" 1 1) ms |"

$quick && exit 0

# The window's interactions on the 4,000-module catalog, in a real window on a
# virtual X server. The machine may be shared, so each figure is the median of
# the medians of several processes, and the longest single time of any of them.
echo "measuring the interactions" >&2
run "$work/c1.generated" "$bin/bench_Generate" "$work/c1" 1 100
command -v Xvfb >/dev/null || scripts/install-deps.sh xvfb >&2
. scripts/xvfb-common.sh
start_xvfb "$work" bench.sh
mkdir -m 700 "$work/run"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run

builds=(after)
declare -A interaction=([after]=$bin/bench_Interaction) pictures=([after]=$viewer)
if [ -n "${PLUGDEX_BEFORE_INTERACTION:-}" ]; then
  builds=(before after)
  interaction[before]=$PLUGDEX_BEFORE_INTERACTION
  pictures[before]=${PLUGDEX_BEFORE_VIEWER:-$viewer}
fi
processes=5
# The floor of both catalogs between them, so it meets the same load.
for ((i = 1; i <= processes; i++)); do
  for b in "${builds[@]}"; do
    run "$work/act.$b.$i" "${interaction[$b]}" "$work/c4000/List.Tek"
    run "$work/act1.$b.$i" "${interaction[$b]}" "$work/c1/List.Tek" --launch-only
  done
  run "$work/floor4000.$i" "$bin/bench_ReadFloor" "$work/c4000/List.Tek" 3
  run "$work/floor1.$i" "$bin/bench_ReadFloor" "$work/c1/List.Tek" 3
done
for ((i = 1; i <= processes; i++)); do
  for b in "${builds[@]}"; do
    run "$work/pic.$b.$i" "${pictures[$b]}" "$work/c1000/List.Tek" --first-picture
  done
done

# key prefix -> median of the processes' medians / the longest time of any.
median_of() {
  local prefix=$1 key=$2 i
  samples=()
  for ((i = 1; i <= processes; i++)); do samples+=("$(value "$key" "$work/$prefix.$i")"); done
  median "${samples[@]}"
}
max_of() {
  local prefix=$1 key=$2 i
  samples=()
  for ((i = 1; i <= processes; i++)); do samples+=("$(value "$key" "$work/$prefix.$i")"); done
  printf '%s\n' "${samples[@]}" | sort -g | tail -1
}
floor_marginal=$(awk -v a="$(median_of floor4000 floor_ms)" -v b="$(median_of floor1 floor_ms)" 'BEGIN { print a - b }')
declare -A cell
for b in "${builds[@]}"; do
  for key in sort_price sort_text sheet_new sheet_built offer; do
    cell[$b.$key]="$(divide "$(median_of "act.$b" "${key}_ms")" 1 1) (max $(divide "$(max_of "act.$b" "${key}_max_ms")" 1 0)), CPU $(divide "$(median_of "act.$b" "${key}_cpu_ms")" 1 1)"
  done
  launch_marginal=$(awk -v a="$(median_of "act.$b" launch_ms)" -v b="$(median_of "act1.$b" launch_ms)" 'BEGIN { print a - b }')
  cell[$b.launch]="$(divide "$launch_marginal" "$floor_marginal" 2)× ($(divide "$launch_marginal" 1 0) ms)"
  samples=()
  for ((i = 1; i <= processes; i++)); do samples+=("$(value first_picture_ms "$work/pic.$b.$i")"); done
  cell[$b.picture]="$(divide "$(median "${samples[@]}")" "$decode" 2)×"
  # The window thread's share; a build from before it was printed has none.
  if grep -q '^first_picture_cpu_ms=' "$work/pic.$b.1"; then
    cell[$b.picture]+=", CPU $(divide "$(median_of "pic.$b" first_picture_cpu_ms)" "$decode" 2)×"
  fi
done

echo
echo "### Interactions on 4,000 modules"
echo
echo "A real window under Xvfb; each action timed from its start to the end of the repaint that shows it."
echo "Milliseconds: the median of the medians of $processes processes (each several rounds), the longest single time,"
echo "and the median processor time of the window's thread over the same span, which other processes' load does not lengthen."
echo "Header clicks through QTest::mouseClick (ascending, descending, back to file order); sheets through ShowModule;"
echo "offers added through the price list's model while the Info list is sorted by price."
echo "Start-up: the window built, shown and painted on 4,000 modules less the same on 1 module, over the floor's"
echo "difference between the same two catalogs, measured between the same processes ($(divide "$floor_marginal" 1 1) ms)."
echo "First picture: the median of $processes processes, each as above, over the plain decode; CPU: the window"
echo "thread's processor time from ShowModule to the picture's repaint, over the same decode."
echo
if [ "${#builds[@]}" -eq 2 ]; then
  echo "| Action | Before | After |"
  echo "|---|---:|---:|"
else
  echo "| Action | Time |"
  echo "|---|---:|"
fi
row() {
  local label=$1 key=$2 line b
  line="| $label"
  for b in "${builds[@]}"; do line+=" | ${cell[$b.$key]}"; done
  echo "$line |"
}
row 'Click on the "Low" header (ms)' sort_price
row "Click on a text header (ms)" sort_text
row "A module's sheet shown for the first time (ms)" sheet_new
row "A sheet built before (ms)" sheet_built
row "An offer added, and the summary updated (ms)" offer
row "Start-up on 4,000 modules less 1 module, over the floor" launch
row "First picture on screen over a warm plain decode" picture
