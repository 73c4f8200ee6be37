#!/usr/bin/env bash
# Cross-builds both programs and their tests for Windows with MinGW-w64 and
# runs the tests under Wine, offscreen. The first run also builds Qt for
# Windows (scripts/build-windows-deps.sh; cached afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/windows-common.sh

windows_wine "$windows_build/wine"
trap 'wineserver -k 2>/dev/null || true' EXIT
# gtest_discover_tests runs the test programs under Wine while building.
windows_build_targets

# A wineserver ends a few seconds after its last program, and a program
# starting just then can lose its connection ("recvmsg: Connection reset by
# peer"): such a test gets a second run. (A server kept running throughout
# instead makes the shell's calls hang.)
ctest --test-dir "$windows_build" --output-on-failure -j"$(nproc)" --repeat until-pass:2
