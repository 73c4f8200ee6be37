#!/usr/bin/env bash
# Phone photographs in the catalog window: builds bench_Photos (Release),
# generates two photo catalogs in a temporary folder (12 MP, 30 modules; 24 MP,
# 200 modules) and measures the sheet, the next module, the full-size window
# and the peak memory over 200 sheets, each in fresh processes. Prints a
# Markdown report for docs/performance.md on stdout; progress goes to stderr.
#
#   scripts/bench-photos.sh [PROCESSES]      (default 5)
#
# PLUGDEX_BENCH_BUILD: the build folder (default build/rel).
set -euo pipefail
cd "$(dirname "$0")/.."

processes=${1:-5}
build=${PLUGDEX_BENCH_BUILD:-build/rel}
# At most 6 jobs: the machine is usually shared.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGDEX_BUILD_BENCH=ON -DBUILD_TESTING=OFF >&2
cmake --build "$build" -j6 --target bench_Photos >&2
bin=$build/bench/bench_Photos

work=$(mktemp -d "${TMPDIR:-/tmp}/plugdex-photos.XXXXXX")
trap 'rm -rf "$work"' EXIT

value() {
  awk -v key="$1" 'index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$2"
}
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
run() {
  local file=$1
  shift
  if ! "$@" >"$file" 2>"$file.err"; then
    echo "bench-photos.sh: failed: $*" >&2
    cat "$file" "$file.err" >&2
    exit 1
  fi
}
# The median over the processes of key in files prefix.1 .. prefix.N.
of() {
  local prefix=$1 key=$2 i samples=()
  for ((i = 1; i <= processes; i++)); do samples+=("$(value "$key" "$work/$prefix.$i")"); done
  median "${samples[@]}"
}

echo "generating" >&2
run "$work/gen12" "$bin" generate "$work/p12" 30 5 4000 3000 3
run "$work/gen24" "$bin" generate "$work/p24" 200 10 5664 4248 3
sync
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

for ((i = 1; i <= processes; i++)); do
  for mp in 12 24; do
    echo "measuring $mp MP, process $i" >&2
    run "$work/m$mp.$i" "$bin" "$work/p$mp/List.Tek" --sheet --next --window
  done
  run "$work/flip.$i" "$bin" "$work/p24/List.Tek" --flip 200
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
commit=$(git describe --always --dirty 2>/dev/null || echo unknown)
size12=$(stat -c %s "$work/p12/landscape.jpg")
size24=$(stat -c %s "$work/p24/landscape.jpg")
mib() { awk -v k="$1" 'BEGIN { printf("%.0f", k / 1024) }'; }
mb() { awk -v b="$1" 'BEGIN { printf("%.1f", b / 1e6) }'; }

echo "### Phone photographs"
echo
echo "$(date -u +%F), commit $commit, Release build, ${cpu:-unknown CPU} ($(nproc) cores), offscreen, window 1000×700."
echo "Load average (1, 5, 15 min) $load_before before and $load_after after the runs."
echo "Photos: 4000×3000 ($(mb "$size12") MB) and 5664×4248 ($(mb "$size24") MB), quality 90, 4:2:0, an EXIF block"
echo "with the orientation and a 512×384 thumbnail; every third module Orientation 6 (portrait)."
echo "Medians of $processes fresh processes, each the median of its sheets; \"plain\" is libjpeg-turbo decoding the same"
echo "file at the same scale in the same process, between the viewer's measurements."
echo
echo "| Measure | 12 MP | 24 MP |"
echo "|---|---:|---:|"
row() { echo "| $1 | $(of m12 "$2")$3 | $(of m24 "$2")$3 |"; }
row "Sheet shown to its first paint (the EXIF thumbnail), ms" sheet_thumb_ms ""
echo "| First paints that drew the thumbnail (process 1) | $(value sheet_thumb_paints "$work/m12.1") | $(value sheet_thumb_paints "$work/m24.1") |"
row "Sheet shown to the decoded picture drawn, ms" sheet_decode_ms ""
row "Plain decode at the sheet's scale, ms" sheet_plain_ms ""
row "Decoded picture ÷ plain decode (sheet by sheet)" sheet_ratio "×"
echo "| Decode scale for the sheet | $(value sheet_scale "$work/m12.1")/8 | $(value sheet_scale "$work/m24.1")/8 |"
row "Window thread's processor time per new sheet, ms" sheet_cpu_ms ""
row "Next module of the category after the previous settled, to its decode drawn, ms" next_ms ""
row "Full-size window opened to its fitted picture drawn, ms" window_fit_ms ""
row "Plain decode at the fitted scale, ms" window_fit_plain_ms ""
row "\`1\` to the picture at 1:1 drawn, ms" window_full_ms ""
row "  of it, landscape (stored as shown), ms" window_full_landscape_ms ""
row "  of it, portrait (Orientation 6, turned), ms" window_full_portrait_ms ""
row "Plain full-size decode (8/8), ms" window_full_plain_ms ""
row "The same into memory not used before, ms" window_full_plain_fresh_ms ""
row "1:1 ÷ plain full-size decode (memory used before)" window_full_ratio "×"
echo
samples=()
for ((i = 1; i <= processes; i++)); do samples+=("$(value rss_peak_kib "$work/flip.$i")"); done
peak=$(median "${samples[@]}")
samples=()
for ((i = 1; i <= processes; i++)); do samples+=("$(value rss_before_kib "$work/flip.$i")"); done
before=$(median "${samples[@]}")
echo "Peak memory flipping through 200 sheets of 24 MP photos, each until its picture is drawn:"
echo "$(mib "$peak") MiB peak RSS (median of $processes processes; $(mib "$before") MiB before the catalog was opened)."
