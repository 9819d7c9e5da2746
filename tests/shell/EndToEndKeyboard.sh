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
#
# Before the first disconnect, the diagnosis checks with Play focused by
# keys; after the connect that follows, the focus is on the diagnosis page's
# tab row and Space there writes nothing (e2e-keyboard-checks-play.png,
# e2e-keyboard-reconnected.png). Then the OBD page's present codes, a row
# clicked, a tap of Alt and Space: the list keeps the keyboard and its mark,
# and the fuel stays; Ctrl+D and Ctrl+C: a Space after them switches no fuel
# (e2e-keyboard-obd-reconnected.png). On the pages CONFIGURE shows, the View
# menu opened by a click and closed by Esc, or by a second click, and a tap
# of Alt each leave the keyboard with the tab row, marked as before; Enter
# after the tap opens no menu, and no Space there switches the fuel. The unit
# runs on petrol and holds the PC's choice of petrol in its fuel-switch cell
# (code 70: 2) from the start, so that any switch from the PC changes it.
#
# Before the changeover page, the load command's browser from the keyboard
# (a configuration saved at the first connection lists in it): Tab leaves
# its file list with a row chosen and reaches Exit, where Enter closes it; a
# filter typed is cleared by Escape, and Escape again closes the browser;
# nothing is loaded. After the disconnect, Alt+L opens the language chooser,
# Right and Enter choose the Italian flag, and the chooser comes again
# titled in Italian.
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"
probe() { ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" "$@" 2>/dev/null; }

private_program "$build" keyboard
memory=$home/unit.mem
printf 'memory=%s\nengine=petrol\n' "$memory" > "$prog/ProtoZor.ini"
echo "70 0 2" > "$memory"
shots=$build/bin/screenshots
mkdir -p "$shots"

tabs() { for _ in $(seq 1 "$1"); do xdotool key Tab; sleep 0.15; done; }

# Enter on the menu window's button $1 places after CONFIGURE in the focus
# order (1 SAVE, 3 LOAD).
press_menu_button() {
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  tabs "$1"
  xdotool key Return
}

# The codes of the cells whose lines differ between two memory files.
changed_codes() { diff <(sort "$1") <(sort "$2") | awk '/^[<>]/ { print $2 }' | sort -un | tr '\n' ' '; }

# The focus marks of the main window's pages (below the menu bar), one
# line each, as the probe finds them.
page_marks() { probe marks "$main" 0 20 1016 520 0 0 1 1 | tail -n +2; }

# The marks $1 (page_marks before) show again after $2.
mark_kept() {
  local now
  now=$(page_marks)
  [ -n "$1" ] && [ "$now" = "$1" ] || fail "after $2 the focus mark is not where it was: '$(echo $now)', not '$(echo $1)'"
}

# A window of the program other than the main window (a menu shown again
# is no longer typed as one), within about $1 tenths of a second; empty when
# none shows.
shown_over() {
  local w
  for _ in $(seq 1 "$1"); do
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -vx "$main" | head -1)
    if [ -n "$w" ]; then echo "$w"; return; fi
    sleep 0.1
  done
}

# A click on the title of the main window's View menu; with "opens", a
# failure when no menu shows.
click_view() {
  xdotool mousemove --window "$main" 222 8 click 1
  sleep 0.5
  [ "${1:-}" != opens ] || [ -n "$(shown_over 3)" ] || fail "a click on View opened no menu"
}

if launch "$prog/QuillonDesk" ""; then
  xdotool mousemove --window "$main" 500 620 click 1
  focus_window "$main"
  ecu_menu connect
  sleep 6
  # A configuration for the browser to list, saved into the folder of the
  # unit's fuel.
  press_menu_button 1
  w=$(wait_dialog $pid "Save the configuration" 100)
  if [ -n "$w" ]; then
    before=$(stat -c %y "$memory" 2>/dev/null)
    type_file_name "$w" e2e-keyboard
    # The save ends with its commit: the unit writes its memory.
    wait_changed 200 "$memory" "$before" || fail "the unit's memory was not written after the save"
    sleep 2
  else
    fail "SAVE opened no file box"
  fi
  [ -n "$(find "$home/Documents/Quillon/Configurations" -name 'e2e-keyboard.*')" ] || fail "no configuration saved"
  # The checks page with Play focused, by keys: DIAGNOSIS leaves the focus on
  # the tab row, Ctrl+Tab shows the checks, two Tabs reach Play.
  press_menu_button 4
  sleep 1
  xdotool key --clearmodifiers ctrl+Tab
  sleep 0.3
  tabs 2
  probe grab "$main" "$shots/e2e-keyboard-checks-play.png"
  disconnect first
  cp "$memory" "$home/before.mem"

  ecu_menu connect
  sleep 6
  focus_window "$main"
  # The reconnect showed the diagnosis page again with the focus on its tab
  # row: Space there writes nothing (the memory is compared at the end).
  probe grab "$main" "$shots/e2e-keyboard-reconnected.png"
  xdotool key space
  sleep 0.5
  # CONFIGURE, the OBD page (F5) and a click on the present code P0171: the
  # list has the focus. Ctrl+D puts "Not connected" in the list's place and
  # Ctrl+C connects again; the focus is where a key writes nothing, and the
  # Space that follows switches no fuel (cell 70, compared at the end).
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  xdotool key Return
  sleep 1
  xdotool key F5
  sleep 3
  xdotool mousemove --window "$main" 600 118 click 1
  sleep 0.3
  # A tap of Alt leaves the keyboard with the list; Space there is the list's
  # (the memory is compared at Ctrl+D).
  marks=$(page_marks)
  xdotool key alt
  sleep 0.3
  mark_kept "$marks" "a tap of Alt in the list of codes"
  xdotool key space
  sleep 0.3
  before=$(stat -c %y "$memory" 2>/dev/null)
  xdotool key --clearmodifiers ctrl+d
  wait_changed 100 "$memory" "$before" || fail "Ctrl+D did not disconnect"
  sleep 1.5
  codes=$(changed_codes "$home/before.mem" "$memory")
  [ -z "$codes" ] || fail "the unit's memory changed before Ctrl+D in the cells $codes"
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+c
  sleep 6
  focus_window "$main"
  probe grab "$main" "$shots/e2e-keyboard-obd-reconnected.png"
  xdotool key space
  sleep 0.5
  # The menu window's first button, CONFIGURE: the focus on the tab row.
  xdotool key --clearmodifiers ctrl+m
  sleep 0.5
  xdotool key Return
  sleep 1
  # The View menu closed without a choice, and a tap of Alt: the tab row
  # keeps the keyboard, marked; Space there writes nothing (the memory is
  # compared at the end).
  marks=$(page_marks)
  click_view opens
  xdotool key Escape
  sleep 0.3
  probe grab "$main" "$shots/e2e-keyboard-menu-closed.png"
  mark_kept "$marks" "a click on View and Esc"
  xdotool key space
  click_view opens
  click_view
  mark_kept "$marks" "two clicks on View"
  xdotool key space
  xdotool key alt
  sleep 0.3
  mark_kept "$marks" "a tap of Alt"
  xdotool key Return
  [ -z "$(shown_over 3)" ] || { fail "Enter after a tap of Alt opened a menu"; xdotool key Escape; }
  xdotool key space
  sleep 0.5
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
  # LOAD's browser opens on the fuel list; Tab into the file list, Down
  # chooses the file, Tab leaves the list for the filter, the search button,
  # "Standard folder", Load and Exit.
  open_browser() {
    press_menu_button 3
    browser=$(wait_window $pid '^Configuration files$' 100)
    [ -n "$browser" ] || { fail "LOAD opened no browser ($1)"; return 1; }
    focus_window "$browser"
    sleep 0.5
  }
  browser_closed() {
    for _ in $(seq 1 20); do
      [ -z "$(xdotool search --all --onlyvisible --pid $pid --name '^Configuration files$' 2>/dev/null)" ] && return 0
      sleep 0.1
    done
    fail "$1 did not close the browser"
  }
  if open_browser "Exit"; then
    tabs 1
    xdotool key Down
    sleep 0.3
    tabs 4
    probe grab "$browser" "$shots/e2e-keyboard-browser-load.png"
    tabs 1
    # On Exit: Enter closes the browser (in the list it would load the file).
    xdotool key Return
    browser_closed "Enter on Exit"
  fi
  if open_browser "Escape"; then
    tabs 1
    xdotool key Down
    sleep 0.3
    tabs 1
    xdotool type --delay 20 zz
    xdotool key Escape
    sleep 0.5
    [ -n "$(xdotool search --all --onlyvisible --pid $pid --name '^Configuration files$' 2>/dev/null)" ] \
      || fail "Escape with a filter closed the browser"
    probe grab "$browser" "$shots/e2e-keyboard-browser-filter-cleared.png"
    xdotool key Escape
    browser_closed "Escape"
  fi
  # Without a window manager nothing gives the main window the keys back.
  focus_window "$main"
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

  # Alt+L: the language chooser titled $1, holding the keyboard, in w; false
  # when none comes. It opens with the focus on the language in use.
  language_chooser() {
    focus_window "$main"
    xdotool key --clearmodifiers alt+l
    w=$(wait_dialog $pid "^$1\$" 50)
    [ -n "$w" ] || return 1
    focus_window "$w"
    sleep 0.3
  }
  if language_chooser Language; then
    # Right goes to the Italian flag, Enter chooses it.
    xdotool key Right
    sleep 0.3
    probe grab "$w" "$shots/e2e-keyboard-language-flag.png"
    xdotool key Return
    sleep 1.5
    if language_chooser Lingua; then
      xdotool key Escape
      sleep 1
    else
      fail "Enter on the Italian flag did not switch to Italian"
    fi
  else
    fail "Alt+L opened no language chooser"
  fi

  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; wait $pid; }
fi
finish keyboard ""
