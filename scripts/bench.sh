#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (Release) and measures the
# viewer's start-up against the file-reading floor on generated catalogs.
# Prints a Markdown report for docs/performance.md on stdout; progress goes to stderr.
#
#   scripts/bench.sh [--quick]
#
# --quick: only the 250- and 1,000-module catalogs.
# PLUGDEX_VIEWER_BENCH=<program>: measure that viewer benchmark program instead
# of the one built here (it must print the same key=value lines).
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
targets=(bench_Generate bench_ReadFloor bench_Decode)
viewer=${PLUGDEX_VIEWER_BENCH:-}
if [ -z "$viewer" ]; then
  targets+=(bench_ViewerStartup)
  viewer=$bin/bench_ViewerStartup
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGDEX_BUILD_BENCH=ON -DBUILD_TESTING=OFF >&2
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/plugdex-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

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
