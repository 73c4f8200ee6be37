#!/usr/bin/env bash
# Installs what is missing, builds Plugdex and starts it on a catalog
# (the bundled sample catalog unless another component list is given).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)" --target Plugdex

exec "$build/viewer/Plugdex" "${1:-examples/sample-catalog/Plug-ins.Tek}"
