#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run against a simulated
# family 0x5C unit of sub-family 1 with 8 cylinders, its memory kept in a
# file (ProtoZor.ini beside a private copy of the program): the window is
# clicked first (active, as a window manager keeps it), then connect and
# disconnect: the unit still has 8 cylinders. Connect again, every page of
# F1-F10 and the diagnosis pages, then VIEW DATA: in the dashboard's open
# Acquisition menu Space and Esc are the menu's (Esc closes the menu, the
# dashboard stays), a second Esc closes the dashboard; disconnect: the
# unit's memory is as it was (no fuel switched). VIEW DATA once more without
# the link, closed by Esc. No Qt painting or font warning. Pictures:
# <bin>/screenshots/e2e-connect-vehicle.png (the vehicle page, connected),
# e2e-dashboard-menu.png (the screen with the dashboard's menu open),
# e2e-dashboard-disconnected.png (the dashboard without the link).
# Usage: EndToEndConnect.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

private_program "$build" connect
eight_cylinder_unit

cylinders() { awk '$1 == 4 && $2 == 0 { print $3 }' "$memory" 2>/dev/null; }
probe() { ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" "$@" 2>/dev/null; }
shots=$build/bin/screenshots

# VIEW DATA, the third button of the menu window (Ctrl+M, Tab twice, Enter):
# sets dash to the dashboard, empty when none came.
view_data() {
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  xdotool key Tab Tab
  sleep 0.3
  xdotool key Return
  dash=$(wait_window $pid '^VIEW DATA$' 100)
  [ -n "$dash" ] || fail "VIEW DATA opened no dashboard ($1)"
}

# The dashboard $dash is closed within about $1 tenths of a second.
dashboard_closed() {
  for _ in $(seq 1 "$1"); do
    xdotool search --all --onlyvisible --pid $pid --name '^VIEW DATA$' 2>/dev/null | grep -qx "$dash" || return 0
    sleep 0.1
  done
  return 1
}

if launch "$prog/QuillonDesk" ""; then
  # The side column of command buttons (click_button).
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers ctrl+t
  sleep 0.5
  activate
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] || fail "the click did not leave the window active"

  ecu_menu connect
  sleep 6
  disconnect "first"
  [ "$(cylinders)" = 8 ] || fail "after connect and disconnect the unit has $(cylinders) cylinders, not 8"
  cp "$memory" "$home/before.mem"

  ecu_menu connect
  sleep 6
  # The vehicle page as connected: <bin>/screenshots/e2e-connect-vehicle.png.
  mkdir -p "$build/bin/screenshots"
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" grab "$main" "$build/bin/screenshots/e2e-connect-vehicle.png" \
    2>/dev/null || fail "no picture of the vehicle page"
  activate
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
    xdotool key --clearmodifiers "$key"
    sleep 0.5
  done
  click_button 1
  sleep 1
  # Its second page, "Checks", by its tab (the tabs lie at the top, right of
  # the column), then its first again.
  xdotool mousemove --window "$main" 268 28 click 1
  sleep 1
  xdotool mousemove --window "$main" 183 28 click 1
  sleep 0.5
  click_button 0
  sleep 1

  # The dashboard's Acquisition menu, opened by a click on its title.
  view_data connected
  if [ -n "$dash" ]; then
    sleep 1
    xdotool mousemove --window "$dash" 45 10 click 1
    sleep 0.8
    probe grab "$(xwininfo -root | awk '/Window id:/{print $4}' | xargs printf '%d')" "$shots/e2e-dashboard-menu.png" \
      || fail "no picture of the dashboard's menu"
    xdotool key space
    sleep 1
    dashboard_closed 3 && fail "Space in the open menu closed the dashboard"
    xdotool key Escape
    sleep 1
    dashboard_closed 3 && fail "Esc in the open menu closed the dashboard"
    xdotool key Escape
    dashboard_closed 30 || fail "a second Esc did not close the dashboard"
  fi
  disconnect "second"
  [ "$(cylinders)" = 8 ] || fail "the unit has $(cylinders) cylinders after the pages, not 8"
  cmp -s "$home/before.mem" "$memory" \
    || fail "the unit's memory changed: $(diff "$home/before.mem" "$memory" | head -20 | tr '\n' ' ')"

  # The dashboard without the link.
  view_data disconnected
  if [ -n "$dash" ]; then
    sleep 1
    probe grab "$dash" "$shots/e2e-dashboard-disconnected.png" || fail "no picture of the dashboard without the link"
    focus_window "$dash"
    xdotool key Escape
    dashboard_closed 30 || fail "Esc did not close the dashboard without the link"
  fi

  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; wait $pid; }
fi
finish connect ""
