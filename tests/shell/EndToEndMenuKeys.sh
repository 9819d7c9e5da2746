#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run, driven from the
# keyboard alone: Ctrl+M shows the menu window with CONFIGURE focused, Tab
# moves the focus along the big buttons and Enter presses the focused one.
# CONFIGURE and DIAGNOSIS replace the menu window with their pages, SAVE,
# VIEW DATA, PROGRAM, RESET and LOAD (the configuration-file browser) open
# their window (closed again with Esc), EXIT ends the program with 0.
# Usage: EndToEndMenuKeys.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"
e2e_home keys
probe() { ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" "$@" 2>/dev/null; }

# The visible windows of the process other than the main window, one a line.
others() {
  xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null | grep -vx "$main" | sort
}

# A window of the process that was not among $1 within about $2 tenths of a
# second; empty when none came.
new_window() {
  local w
  for _ in $(seq 1 "$2"); do
    w=$(comm -13 <(echo "$1") <(others) | head -1)
    if [ -n "$w" ]; then echo "$w"; return; fi
    sleep 0.1
  done
}

start() {
  launch "$build/bin/QuillonDesk" "$1" || return 1
  # A click on the empty part of the window, as a window manager would
  # keep it active.
  xdotool mousemove --window "$main" 500 620 click 1
  focus_window "$main"
}

# Ctrl+M, then Tab $1 times: the button of that place in the focus order.
focus_button() {
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+m
  sleep 0.3
  for _ in $(seq 1 "$1"); do xdotool key Tab; sleep 0.1; done
  sleep 0.3
}

# The button $2 at place $1 shows its pages in place of the menu window.
press_for_pages() {
  focus_button "$1"
  probe grab "$main" "$home/before.png"
  xdotool key Return
  sleep 1
  probe grab "$main" "$home/after.png"
  cmp -s "$home/before.png" "$home/after.png" && fail "Enter on $2 did not show its pages"
}

# The button $2 at place $1 opens a window (titled $3 when given), which Esc
# closes.
press_for_window() {
  local before w
  focus_button "$1"
  before=$(others)
  xdotool key Return
  w=$(new_window "$before" 100)
  if [ -z "$w" ]; then
    fail "Enter on $2 opened no window"; return
  fi
  [ -z "${3:-}" ] || [ "$(xdotool getwindowname "$w")" = "$3" ] \
    || fail "Enter on $2 opened '$(xdotool getwindowname "$w")', not '$3'"
  # Esc until every window it opened is closed again.
  for _ in 1 2 3; do
    w=$(new_window "$before" 5)
    [ -z "$w" ] && return
    focus_window "$w"
    sleep 0.3
    xdotool key Escape
    sleep 0.5
  done
  fail "Esc did not close what $2 opened"
}

if start 1; then
  press_for_pages 0 CONFIGURE
  press_for_window 1 SAVE "Save the configuration"
  press_for_window 2 "VIEW DATA" "VIEW DATA"
  press_for_pages 4 DIAGNOSIS
  press_for_window 5 PROGRAM
  press_for_window 6 RESET
  press_for_window 3 LOAD "Configuration files"
  focus_button 7
  xdotool key Return
  wait_exit $pid 100
  [ "$code" = 0 ] || { fail "Enter on EXIT: the program $( [ "$code" = running ] && echo "still runs" || echo "ended with $code")"; kill $pid 2>/dev/null; wait $pid; }
fi

finish "menu keys" 1
