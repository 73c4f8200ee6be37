#!/usr/bin/env bash
# The catalog on a slow folder: generated catalogs opened through a FUSE
# passthrough that waits a fixed time in every operation (a network share)
# and straight from the local disk, by the catalog's loading alone, one by
# one and read ahead, and by the viewer's whole start-up. Prints a Markdown
# table for docs/performance.md on stdout; progress goes to stderr. Needs
# /dev/fuse (a benchmark, never a test).
#
#   scripts/bench-network.sh [DELAY_US]     (default 1000: 1 ms an operation)
set -euo pipefail
cd "$(dirname "$0")/.."

delay=${1:-1000}
scripts/install-deps.sh fuse3 libfuse3-dev pkg-config >&2
[ -e /dev/fuse ] || { echo "bench-network.sh: no /dev/fuse here" >&2; exit 1; }

build=build/bench
bin=$build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGDEX_BUILD_BENCH=ON -DBUILD_TESTING=OFF >&2
cmake --build "$build" -j4 --target bench_Generate bench_ReadAhead bench_DelayFs bench_ViewerStartup >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/plugdex-netbench.XXXXXX")
mounted=()
fs_pids=()
stop() {
  for point in "${mounted[@]}"; do fusermount3 -u "$point" 2>/dev/null || true; done
  for pid in "${fs_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT

value() { awk -v key="$1" 'index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$2"; }
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Mounts folder $1 at $2 with the delay and waits until it answers.
mount_slow() {
  mkdir -p "$2"
  # As many requests at once as a file server answers, not libfuse's ten.
  "$bin/bench_DelayFs" "$1" "$2" "$delay" -o max_threads=64 >"$work/fs.log" 2>&1 &
  fs_pids+=($!)
  mounted+=("$2")
  for _ in $(seq 100); do
    mountpoint -q "$2" && return 0
    sleep 0.05
  done
  echo "bench-network.sh: the FUSE folder did not come up" >&2
  cat "$work/fs.log" >&2
  exit 1
}

# The median start-up of the viewer from 3 fresh processes.
viewer_startup() {
  local samples=() i
  for i in 1 2 3; do
    "$bin/bench_ViewerStartup" "$1" --startup >"$work/viewer.out" 2>"$work/viewer.err"
    samples+=("$(value startup_ms "$work/viewer.out")")
  done
  median "${samples[@]}"
}

echo "| Catalog | Storage | Loading, one by one | Loading, read ahead (32) | Viewer start-up |"
echo "|---|---|---:|---:|---:|"
for entry in "1000 100 1600 1200" "4000 100 640 480"; do
  read -r modules per width height <<<"$entry"
  echo "generating $modules modules" >&2
  "$bin/bench_Generate" "$work/c$modules" "$modules" "$per" "$width" "$height" >"$work/gen.out"
  list=$(value list "$work/gen.out")
  mount_slow "$work/c$modules" "$work/slow$modules"
  slow_list=$work/slow$modules/$(basename "$list")
  for storage in local slow; do
    if [ "$storage" = local ]; then target=$list; label="local disk, warm"; runs=5
    else target=$slow_list; label="FUSE, $((delay / 1000)) ms an operation"; runs=3; fi
    echo "measuring $modules modules, $label" >&2
    "$bin/bench_ReadAhead" "$target" 0 "$runs" >"$work/seq.out"
    "$bin/bench_ReadAhead" "$target" 32 "$runs" >"$work/par.out"
    startup=$(viewer_startup "$target")
    echo "| $modules modules, ${width} x ${height} pictures | $label | $(value load_ms "$work/seq.out") ms |" \
      "$(value load_ms "$work/par.out") ms | $startup ms |"
  done
done
