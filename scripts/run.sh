#!/usr/bin/env bash
# Builds the program, installs its data folder and starts it against the simulated ECU.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QUILLON_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF
cmake --build "$build" -j "${QUILLON_JOBS:-$(nproc)}"
bash scripts/install-data.sh "$build"
exec "$build/bin/QuillonDesk"
