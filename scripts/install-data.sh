#!/usr/bin/env bash
# Fills the program's data folder (Documents/Quillon) from a build: the
# libraries the program loads from its bin folder and the databases, nothing
# else. Usage: install-data.sh BUILD [DOCUMENTS]
set -euo pipefail
build=$1
docs=${2:-$(xdg-user-dir DOCUMENTS 2>/dev/null || echo "$HOME/Documents")}
[ "$docs" = "$HOME" ] && docs="$HOME/Documents"
root="$docs/Quillon"
mkdir -p "$root/bin" "$root/Firmware" "$root/Configurations" "$root/Acquisitions"
for lib in QuillonBrand Vehset; do
  cp -f "$build/bin/lib$lib.so" "$root/bin/"
done
for db in "$build"/data/*.fdn "$build"/data/Obd_*.bin; do
  [ -f "$db" ] && cp -f "$db" "$root/bin/"
done
echo "$root"
