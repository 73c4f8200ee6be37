#!/usr/bin/env bash
# Cross-builds both programs and their tests for Windows with MinGW-w64 and
# runs the tests under Wine, offscreen. The first run also builds Qt for
# Windows (scripts/build-windows-deps.sh; cached afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/windows-common.sh

windows_wine "$windows_build/wine"
# gtest_discover_tests runs the test programs under Wine while building.
windows_build_targets

status=0
ctest --test-dir "$windows_build" --output-on-failure -j"$(nproc)" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
