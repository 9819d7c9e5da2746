#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run against a simulated
# family 0x5C unit of sub-family 1 with 8 cylinders, its memory kept in a
# file: the main window at 800 x 600 (its pages scroll), clicked first, then
# connect and disconnect for the unit's memory as it was. Connect again; on
# the vehicle page six wheel notches down over the ignition list, then one
# notch down and one up over a grid of points across every page of F1-F10
# and the diagnosis pages, disconnect: the unit's memory is as it was. No Qt
# painting or font warning. Picture: <bin>/screenshots/e2e-wheel-vehicle.png
# (the vehicle page after the notches over the ignition list).
# Usage: EndToEndWheel.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

private_program "$build" wheel
eight_cylinder_unit

# Wheel notches at window point $1,$2: $3 down (button 5), then $4 up (button 4).
notches() {
  xdotool mousemove --window "$main" "$1" "$2"
  [ "$3" -gt 0 ] && xdotool click --repeat "$3" --delay 60 5
  [ "$4" -gt 0 ] && xdotool click --repeat "$4" --delay 60 4
  return 0
}

# One notch down and one up at points across the page area (right of the
# side column, below the tabs, above the live-data panel).
sweep() {
  local x y
  for y in $(seq 60 40 340); do
    for x in $(seq 150 80 780); do
      notches "$x" "$y" 1 1
    done
  done
  sleep 0.3
}

if launch "$prog/QuillonDesk" ""; then
  xdotool windowsize --sync "$main" 800 600
  sleep 0.5
  size=$(xwininfo -id "$main" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [ "$size" = 800x600 ] || fail "the window is $size, not 800x600"
  # The side column of command buttons (click_button).
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers ctrl+t
  sleep 0.5
  activate

  ecu_menu connect
  sleep 6
  disconnect "first"
  cp "$memory" "$home/before.mem"

  ecu_menu connect
  sleep 6
  activate
  xdotool key --clearmodifiers F1
  sleep 0.5
  # The ignition list of the vehicle page at 800 x 600.
  notches 380 297 6 0
  sleep 0.5
  mkdir -p "$build/bin/screenshots"
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" grab "$main" "$build/bin/screenshots/e2e-wheel-vehicle.png" \
    2>/dev/null || fail "no picture of the vehicle page"
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
    xdotool key --clearmodifiers "$key"
    sleep 0.5
    sweep
  done
  click_button 1
  sleep 1
  sweep
  click_button 0
  sleep 1
  disconnect "second"
  cmp -s "$home/before.mem" "$memory" \
    || fail "the wheel changed the unit's memory: $(diff "$home/before.mem" "$memory" | head -20 | tr '\n' ' ')"

  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; wait $pid; }
fi
finish wheel ""
