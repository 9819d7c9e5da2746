#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run, connected to the
# simulated unit with its memory kept in a file, driven from the keyboard
# alone after one click that makes the window active: Ctrl+M and Enter show
# the configuration pages, F1-F10 and the diagnosis pages are each walked
# with Tab, then on the changeover page (F2) Tab reaches "Changeover by
# engine temperature" and "Start and stop function" and Space ticks each
# (Enter closes the start-and-stop warning); Tab goes on to the fuel switch.
# Back on F2, with "2100" held as the X selection and the clipboard, a middle
# click on "Rpm threshold" and the Paste of its context menu put nothing in
# the field, and Enter writes back the 1600 it shows. At the disconnect the unit's
# memory differs only in the two cells chosen: the engine temperature (code
# 163) and the start-and-stop bit (code 124); the fuel-switch cell (code 70)
# and the rpm threshold (code 5) are untouched. Pictures:
# <bin>/screenshots/e2e-keyboard-*.png (e2e-keyboard-number-menu.png: the
# screen with the field's context menu, its Paste greyed).
# Usage: EndToEndKeyboard.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"
probe() { ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" "$@" 2>/dev/null; }

private_program "$build" keyboard
memory=$home/unit.mem
printf 'memory=%s\n' "$memory" > "$prog/ProtoZor.ini"
: > "$memory"
shots=$build/bin/screenshots
mkdir -p "$shots"

tabs() { for _ in $(seq 1 "$1"); do xdotool key Tab; sleep 0.15; done; }

# The codes of the cells whose lines differ between two memory files.
changed_codes() { diff <(sort "$1") <(sort "$2") | awk '/^[<>]/ { print $2 }' | sort -un | tr '\n' ' '; }

if launch "$prog/QuillonDesk" ""; then
  xdotool mousemove --window "$main" 500 620 click 1
  focus_window "$main"
  ecu_menu connect
  sleep 6
  disconnect first
  cp "$memory" "$home/before.mem"

  ecu_menu connect
  sleep 6
  focus_window "$main"
  # The menu window's first button, CONFIGURE.
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  xdotool key Return
  sleep 1
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
    xdotool key "$key"
    sleep 0.5
    tabs 16
  done
  # DIAGNOSIS, the fifth button of the menu window, and its pages by
  # Ctrl+Tab.
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  tabs 4
  xdotool key Return
  sleep 1
  for _ in 1 2 3; do
    tabs 24
    xdotool key --clearmodifiers ctrl+Tab
    sleep 0.5
  done
  # Back to the pages; F2 leaves the focus on its tab: the list, the three
  # number fields, then the two boxes.
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  xdotool key Return
  sleep 1
  xdotool key F2
  sleep 0.5
  tabs 5
  probe grab "$main" "$shots/e2e-keyboard-engine-temperature-box.png"
  xdotool key space
  sleep 0.5
  # Ticked, the box shows the engine temperature field before the next box.
  tabs 2
  xdotool key space
  # The start-and-stop warning: Enter closes it.
  answer_dialog . Return "Space on the start-and-stop box showed no warning" && sleep 0.5
  focus_window "$main"
  probe grab "$main" "$shots/e2e-keyboard-after-space.png"
  # On to the fuel switch of the live-data panel: a stop with its mark.
  tabs 1
  probe grab "$main" "$shots/e2e-keyboard-fuel-switch.png"

  # Pasted text stays out of a number field: the middle button, then the
  # context menu's Paste (its key "p"; Escape closes the menu when the item
  # did not), each followed by Enter.
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" select 2100 30 2>/dev/null &
  selector=$!
  sleep 1
  xdotool key F2
  sleep 0.5
  rpm_field="300 119"
  xdotool mousemove --window "$main" $rpm_field click 2
  sleep 0.3
  xdotool key Return
  sleep 0.5
  xdotool mousemove --window "$main" $rpm_field click 3
  sleep 0.5
  root=$(xwininfo -root | awk '/Window id:/{print $4}')
  probe grab "$((root))" "$shots/e2e-keyboard-number-menu.png"
  xdotool key p
  sleep 0.3
  [ -n "$(wait_typed $pid '' '_NET_WM_WINDOW_TYPE_POPUP_MENU' 3)" ] && xdotool key Escape
  sleep 0.3
  xdotool key Return
  sleep 0.5
  kill $selector 2>/dev/null
  wait $selector 2>/dev/null
  disconnect second
  codes=$(changed_codes "$home/before.mem" "$memory")
  [ "$codes" = "124 163 " ] || fail "the unit's memory changed in the cells $codes, not just 124 and 163: $(diff <(sort "$home/before.mem") <(sort "$memory") | head -20 | tr '\n' ' ')"

  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; wait $pid; }
fi
finish keyboard ""
