#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run against a simulated
# family 0x5C unit of sub-family 1 with 8 cylinders, its memory kept in a
# file (ProtoZor.ini beside a private copy of the program): the window is
# clicked first (active, as a window manager keeps it), then connect and
# disconnect: the unit still has 8 cylinders. Connect again, every page of
# F1-F10 and the diagnosis pages; a click on the fuel switch of the live-data
# panel switches the fuel, and VIEW DATA shows the same on the dashboard;
# clicks on the dashboard's switch end on petrol. In the dashboard's open
# Acquisition menu Space and Esc are the menu's (Esc closes the menu, the
# dashboard stays), a second Esc closes the dashboard, and the panel shows
# the petrol chosen there. Disconnect: the panel's switch is cleared (the gas
# picture), and the unit's memory is as it was but for the switch from the
# PC to petrol (code 70 holds 2: the choice, the request withdrawn; Space in
# the menu switched nothing). Connect again and VIEW DATA: the link lost (the
# unit's drop file made, as a cable pulled) closes the dashboard, and the
# panel behind shows its switch cleared. VIEW DATA once more without the
# link, closed by Esc. No Qt painting or font warning. Pictures:
# <bin>/screenshots/e2e-connect-vehicle.png (the vehicle page, connected),
# e2e-fuel-panel-switched.png (the main window after the click on the
# panel's switch), e2e-fuel-dashboard-petrol.png (the dashboard switched to
# petrol), e2e-fuel-panel-cleared.png (the main window after the disconnect),
# e2e-dashboard-menu.png (the screen with the dashboard's menu open),
# e2e-link-lost.png (the main window after the link was lost under the
# dashboard), e2e-dashboard-disconnected.png (the dashboard without the link).
# Usage: EndToEndConnect.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

private_program "$build" connect
eight_cylinder_unit
# The unit drops its link at the call after this file is made.
pulled=$home/pulled
echo "drop=$pulled" >> "$prog/ProtoZor.ini"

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

# The fuel the switch of window $1 shows (shown_fuel: gas, petrol or none)
# and the middle of its hand (hand_x, hand_y); the window's picture saved in
# the file $2 when given.
fuel_of() {
  local found
  found=$(probe fuel "$1" ${2:+"$2"})
  set -- $found
  shown_fuel=${1:-none} hand_x=${2:-0} hand_y=${3:-0}
}
# Until the switch of window $1 shows $2, for at most about $3 probes; the
# picture that shows it saved in the file $4 when given.
wait_fuel() {
  for _ in $(seq 1 "$3"); do
    fuel_of "$1" ${4:+"$4"}
    [ "$shown_fuel" = "$2" ] && return 0
    sleep 0.05
  done
  return 1
}
# The visible windows of the program.
windows_shown() { xdotool search --all --onlyvisible --pid $pid '' 2>/dev/null | wc -l; }
# A click on the fuel switch of window $1 (named $2 in failures): the
# switch shows the other fuel; then the notice of the switch has gone (and
# the window's picture is saved in the file $3 when given).
click_switch() {
  fuel_of "$1"
  local was=$shown_fuel other=gas before
  [ "$was" != none ] || { fail "no fuel switch shows in $2"; return 1; }
  [ "$was" = gas ] && other=petrol
  before=$(windows_shown)
  xdotool mousemove --window "$1" "$hand_x" "$hand_y" click 1 mousemove --window "$1" 5 5
  wait_fuel "$1" "$other" 40 || { fail "a click on the fuel switch of $2 left it on $was"; return 1; }
  for _ in $(seq 1 30); do
    if [ "$(windows_shown)" -le "$before" ]; then
      [ -z "${3:-}" ] || probe grab "$1" "$3" || fail "no picture of $2"
      return 0
    fi
    sleep 0.1
  done
  fail "the notice of the switch on $2 stayed"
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

  # The fuel switch of the live-data panel, clicked; the dashboard shows the
  # fuel switched, and its own switch, clicked, ends on petrol.
  panel_fuel=none
  click_switch "$main" "the live-data panel" "$shots/e2e-fuel-panel-switched.png" && panel_fuel=$shown_fuel
  view_data connected
  if [ -n "$dash" ]; then
    wait_fuel "$dash" "$panel_fuel" 20 || fail "the dashboard shows $shown_fuel, the panel $panel_fuel"
    click_switch "$dash" "the dashboard" "$shots/e2e-fuel-dashboard-petrol.png"
    [ "$shown_fuel" = petrol ] || click_switch "$dash" "the dashboard" "$shots/e2e-fuel-dashboard-petrol.png"
  fi

  # The dashboard's Acquisition menu, opened by a click on its title.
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
    # Back on the pages (CONFIGURE of the menu window the dashboard left).
    xdotool mousemove --window "$main" 281 140 click 1
    wait_fuel "$main" petrol 20 || fail "after the dashboard the panel's switch shows $shown_fuel, not petrol"
  fi
  disconnect "second"
  wait_fuel "$main" gas 20 "$shots/e2e-fuel-panel-cleared.png" \
    || fail "after the disconnect the panel's switch shows $shown_fuel, not cleared"
  [ "$(cylinders)" = 8 ] || fail "the unit has $(cylinders) cylinders after the pages, not 8"
  switched=$(awk '$1 == 70 && $2 == 0 { print $3 }' "$memory")
  [ "$switched" = 2 ] || fail "the unit holds ${switched:-nothing} at code 70, not the PC's switch to petrol (2)"
  diff <(grep -v '^70 ' "$home/before.mem") <(grep -v '^70 ' "$memory") > "$home/changed" \
    || fail "the unit's memory changed: $(head -20 "$home/changed" | tr '\n' ' ')"

  # The link lost while the dashboard shows: it closes, and the panel behind
  # it shows no reading (the switch cleared, not the unit's petrol).
  ecu_menu connect
  wait_fuel "$main" petrol 150 || fail "connected again, the panel's switch shows $shown_fuel, not petrol"
  sleep 1
  view_data "before the link is lost"
  if [ -n "$dash" ]; then
    touch "$pulled"
    dashboard_closed 30 || fail "the dashboard stayed open after the link was lost"
    xdotool mousemove --window "$main" 281 140 click 1
    wait_fuel "$main" gas 20 "$shots/e2e-link-lost.png" \
      || fail "after the link was lost the panel's switch shows $shown_fuel, not cleared"
  fi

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
