#!/usr/bin/env bash
# Builds the program, installs its data folder and starts it against the simulated ECU.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QUILLON_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# The data folder: Documents/Quillon with its bin folder of libraries and databases.
docs=$(xdg-user-dir DOCUMENTS 2>/dev/null || echo "$HOME/Documents")
[ "$docs" = "$HOME" ] && docs="$HOME/Documents"
root="$docs/Quillon"
mkdir -p "$root/bin" "$root/Firmware" "$root/Configurations" "$root/Acquisitions"
if [ -d "$build/data" ]; then
  cp -f "$build"/data/* "$root/bin/" 2>/dev/null || true
fi
for lib in QuillonBrand Vehset; do
  [ -f "$build/bin/lib$lib.so" ] && cp -f "$build/bin/lib$lib.so" "$root/bin/"
done
if [ -x "$build/bin/QuillonDesk" ]; then
  exec "$build/bin/QuillonDesk"
fi
echo "Built and installed the libraries and data files in $root/bin; the program itself is not built yet."
