#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/test
# A compiler cache, where one is installed, makes rebuilds after a small change cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPLUGDEX_SANITIZE=ON -DPLUGDEX_BUILD_BENCH=ON "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"

# A sanitizer finding ends the test that made it, so it fails the run.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Then every reader of the core under libFuzzer for a short fixed time each, in
# a clang build of its own (build/fuzz).
scripts/fuzz.sh 20

# The Debian package, from a Release build of its own, and its checks.
scripts/package-deb.sh --check >/dev/null
