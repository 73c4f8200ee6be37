#!/usr/bin/env bash
# Fuzzes every reader of the core with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: builds the targets in fuzz/ with clang in
# build/fuzz and runs each for the given seconds (default 60), starting from
# its committed inputs. Fails on any finding; the input that made it is saved
# in build/fuzz/findings. New inputs a run finds go to build/fuzz/scratch,
# never into the committed corpus.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
scripts/install-deps.sh

build=build/fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The whole core is instrumented for coverage; only the targets link the engine.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DPLUGDEX_FUZZ=ON -DPLUGDEX_SANITIZE=ON -DPLUGDEX_BUILD_GUI=OFF -DBUILD_TESTING=OFF \
  "${launcher[@]}" >/dev/null

targets=()
for source in fuzz/corpus/*/; do
  targets+=("$(basename "$source")")
done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$build/findings" "$build/logs"
failed=()
summary=()
for target in "${targets[@]}"; do
  scratch="$build/scratch/$target"
  regressions="fuzz/regressions/$target"
  mkdir -p "$scratch"
  folders=("$scratch" "fuzz/corpus/$target")
  [ -d "$regressions" ] && folders+=("$regressions")
  log="$build/logs/$target.log"
  echo "== $target: ${seconds} s"
  # The first folder receives what the run finds; the others are only read.
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
       "${folders[@]}" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed+=("$target")
    tail -n 60 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
  summary+=("$(printf '%-16s %-6s %10s runs  %s' "$target" "$result" "${runs:-?}" "${coverage:-no coverage reported}")")
done

echo "== libFuzzer, ${seconds} s a target"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs in $build/findings; full logs in $build/logs)" >&2
  exit 1
fi
