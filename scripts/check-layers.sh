#!/usr/bin/env bash
# Lists every include that runs upward in the folder layers (nothing when they all run down).
cd "$(dirname "$0")/.."
rank() {
  case "$1" in
    shell) echo 8 ;; pages|livedata) echo 7 ;; controls) echo 6 ;; datamodule) echo 5 ;;
    ecu) echo 4 ;; storage) echo 3 ;; program) echo 2 ;; platform) echo 1 ;; *) echo 0 ;;
  esac
}
status=0
for dir in shell pages livedata controls datamodule ecu storage program platform; do
  [ -d "$dir" ] || continue
  own=$(rank "$dir")
  while IFS=: read -r file inc; do
    target=${inc%%/*}
    r=$(rank "$target")
    if [ "$r" -gt "$own" ] || { [ "$r" -eq "$own" ] && [ "$target" != "$dir" ]; }; then
      echo "$file includes $inc"
      status=1
    fi
  done < <(grep -rHoE '#include "[a-z]+/[^"]+"' "$dir" | sed -E 's/#include "([^"]+)"/\1/')
done
exit $status
