#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run against a simulated
# family 0x5C unit of sub-family 1 with 8 cylinders, its memory kept in a
# file: the main window at 800 x 600 (its pages scroll), clicked first, then
# connect and disconnect for the unit's memory as it was. Connect again; on
# the vehicle page six wheel notches down over the ignition list, then one
# notch down and one up over a grid of points across every page of F1-F10
# and the diagnosis pages. Three notches down over every tab row (the pages'
# row on each of F1-F10, the rows inside F4, F5, F6, F7 and F10, the
# diagnosis row on both of its pages) leave the row showing the page it
# showed: no other page, and none the program hides. On F10 the phase shift
# list, opened by a click and closed by Escape, keeps its item under the
# wheel. Then at 652 x 492 on F4, a click on the gas map's corner cell: its
# current cell (painted in the focused grid's blue) shows whole then and
# after each of eleven Downs; Enter and 77 write the cell shown, the last row's
# first. Then, still at 652 x 492, real Tabs walk every page's chain (F1-F10,
# and F11, the current chart an acquisition started from the Acquisition
# menu adds) from its tab row round to it again: each stop shows its focus
# mark in view, read from the window's pixels; on each stop that leaves Down
# to the page (a check box, an inner tab row) ten Downs leave it marked in
# view, and on the first of each page the wheel then carries it out of view
# and Space shows it again. Disconnect: the unit's memory is as it was but
# for that cell (code 32, element 132), now 77, and the acquisition's
# results: no Space out of view wrote. No Qt painting or font warning. Pictures:
# <bin>/screenshots/e2e-wheel-vehicle.png (the vehicle page after the notches over the ignition list), e2e-wheel-injectors.png
# (F10 after the notches over its tab rows and the phase shift list),
# e2e-wheel-current-chart-652x492.png (the current chart after its walk),
# e2e-wheel-gas-map-652x492.png (the gas map after the Downs).
# Usage: EndToEndWheel.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

private_program "$build" wheel
eight_cylinder_unit
# On gas: the current acquisition starts only there.
echo engine=gas >> "$prog/ProtoZor.ini"

# Wheel notches at window point $1,$2: $3 down (button 5), then $4 up (button 4).
notches() {
  xdotool mousemove --window "$main" "$1" "$2"
  [ "$3" -gt 0 ] && xdotool click --repeat "$3" --delay 60 5
  [ "$4" -gt 0 ] && xdotool click --repeat "$4" --delay 60 4
  return 0
}

probe() { ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" "$@" 2>/dev/null; }

# The page's own vertical scroll bar, right of the page area.
page_bar() { echo 791 200; }

# Three notches down over the tab row at window point $1,$2 whose picture
# lies in the rectangle $3 (x y w h); then, over the page's scroll bar, as
# many up (the page back at its top). The row shows the page it showed
# before ($4 names the row).
tab_row() {
  local before after
  # shellcheck disable=SC2046
  notches $(page_bar) 0 4
  sleep 0.3
  # shellcheck disable=SC2086
  before=$(probe sum "$main" $3)
  notches "$1" "$2" 3 0
  # shellcheck disable=SC2046
  notches $(page_bar) 0 3
  sleep 0.4
  # shellcheck disable=SC2086
  after=$(probe sum "$main" $3)
  [ -n "$before" ] && [ "$before" = "$after" ] || fail "the wheel over the tab row of $4 changed the page shown"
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

# What shows the focus in the window (above the status bar, whose signal bar
# is striped) and the checksum of the page area at 652 x 492 (below the
# pages' tab row, above the live-data panel): the checksum's line, then the
# dotted focus frames' lines, a focused field's frame (26709E) and a focused
# grid's current cell (0078D7).
stop_marks() { probe marks "$main" 0 18 652 446 0 50 652 200 26709E 0078D7; }

# Up to about $1 tenths of a second for the stop a key reached to show ($2
# the marks before the key, $3 the page's checksum): a mark with a line that
# is new or with the page moved; or, for a control marked by a picture of its
# own (the image buttons), the page's pixels other than before and than every
# look they had with the focus off the page ($off). Sets marks and sum.
stop_shown() {
  local all new
  for _ in $(seq 1 "$1"); do
    all=$(stop_marks)
    sum=$(head -1 <<< "$all")
    marks=$(tail -n +2 <<< "$all")
    new=$(comm -13 <(sort <<< "$2") <(sort <<< "$marks"))
    if [ -n "$marks" ]; then
      { [ -n "$new" ] || [ "$sum" != "$3" ]; } && return 0
    elif [ "$sum" != "$3" ] && ! grep -qx "$sum" <<< "$off"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The dotted lines of a focus mark on the page among the marks $1 (a
# frame's edges, longer than the short dotted piece the window shows beside
# the tab row; right of the side column, below the pages' tab row, above the
# live-data panel).
dotted() { awk 'NF == 3 && $2 - $1 >= 12 && $1 >= 140 && $3 >= 50 && $3 < 250' <<< "$1"; }

# The dotted lines of the marks $1 show among those of the marks $2 moved up
# or down as one, or not at all (the same control marked, the page scrolled
# under it): prints how far (the least distance).
shifted() {
  awk 'NR == FNR { if (NF == 3 && $2 - $1 >= 12) a[n++] = $1 " " $2 " " $3; next }
       NF == 3 { b[$1 " " $2 " " $3] = 1; c[m++] = $0 }
       END { if (n == 0) exit 1
             split(a[0], f)
             for (j = 0; j < m; j++) {
               split(c[j], g)
               if (g[1] != f[1] || g[2] != f[2]) continue
               dy = g[3] - f[3]; all = 1
               for (i = 1; i < n && all; i++) { split(a[i], p); all = ((p[1] " " p[2] " " p[3] + dy) in b) }
               if (all && (!found || (dy < 0 ? -dy : dy) < (best < 0 ? -best : best))) { best = dy; found = 1 }
             }
             if (!found) exit 1
             print best }' <(echo "$1") <(echo "$2")
}

# Down on the stop marked by dotted lines ($marks; $1 the page, $2 the
# stop's number). Where the control leaves the key to the page (a check box,
# an inner tab row), ten Downs leave it marked in view, the page scrolled
# under it at most; then, on the first such stop of the page, the wheel
# carries it out of view and Space shows it again, acting on nothing (the
# unit's memory at the end tells). Where Down acts (a radio group's item, a
# list's) or moves the focus on, Up undoes it. Sets marks and sum as they
# are after.
scroll_keys() {
  local dotted dy
  dotted=$(dotted "$marks")
  # A field or a drop-down list (its frame wider than a check box's square)
  # uses Down itself.
  [ -n "$dotted" ] && ! grep -qx "$row" <<< "$dotted" \
    && ! awk '$1 == "26709E" && $4 - $2 > 20 { wide = 1 } END { exit !wide }' <<< "$marks" || return 0
  xdotool key Down
  sleep 0.1
  all=$(stop_marks)
  dy=$(shifted "$dotted" "$all")
  # Another control in the same place (a list like the one before, the page
  # scrolled by their distance) changes the page.
  if [ -z "$dy" ] || [ "$dy" -gt 0 ] || { [ "$dy" = 0 ] && [ "$(head -1 <<< "$all")" != "$sum" ]; }; then
    # Back where it was: marks and sum stay.
    xdotool key Up
    sleep 0.1
    return 0
  fi
  xdotool key --delay 20 Down Down Down Down Down Down Down Down Down
  sleep 0.1
  all=$(stop_marks)
  shifted "$dotted" "$all" > /dev/null || fail "$1: ten Downs on stop $2 leave it unmarked or out of view"
  downs=$((downs + 1))
  if [ "$page_spaces" = 0 ]; then
    dotted=$(dotted "$all")
    all=
    notches 330 150 5 0
    sleep 0.3
    shifted "$dotted" "$(stop_marks)" > /dev/null && notches 330 150 0 10 && sleep 0.3
    if ! shifted "$dotted" "$(stop_marks)" > /dev/null; then
      xdotool key space
      for _ in $(seq 1 10); do
        sleep 0.1
        all=$(stop_marks)
        shifted "$dotted" "$all" > /dev/null && break
      done
      shifted "$dotted" "$all" > /dev/null || fail "$1: Space on stop $2 out of view does not show it"
      page_spaces=1
      spaces=$((spaces + 1))
    fi
  fi
  [ -n "$all" ] || all=$(stop_marks)
  sum=$(head -1 <<< "$all")
  marks=$(tail -n +2 <<< "$all")
}

# Real Tabs from the tab row of the page shown by key $1 round to that row
# again ($2 the marks of the page before, left when the key has shown its
# row): each stop on the way shows marked and in view.
walk_tabs() {
  local row n was was_sum
  off=
  page_spaces=0
  xdotool key --clearmodifiers "$1"
  stop_shown 30 "$2" "" || { fail "$1: the page shows no focus mark"; return; }
  # The tab row's mark: the top of a dotted frame on the pages' row.
  for n in $(seq 0 40); do
    row=$(awk 'NF == 3 && $3 < 24' <<< "$marks" | head -1)
    [ -n "$row" ] && break
    xdotool key Tab
    sleep 0.2
    marks=$(stop_marks | tail -n +2)
  done
  [ -n "$row" ] || { fail "$1: Tab reaches no tab row"; return; }
  sum=$(stop_marks | head -1)
  for n in $(seq 1 40); do
    # No mark on the page: its look with the focus off it.
    awk '$3 >= 50 && $3 < 250 { on = 1 } END { exit on }' <<< "$marks" && off+=$sum$'\n'
    was=$marks
    was_sum=$sum
    xdotool key Tab
    stop_shown 15 "$was" "$was_sum" || fail "$1: Tab $n reaches a stop not marked or not in view"
    grep -qx "$row" <<< "$marks" && return
    started=$(date +%s%N)
    scroll_keys "$1" "$n"
    keys_time=$((keys_time + ($(date +%s%N) - started) / 1000000))
  done
  fail "$1: 40 Tabs do not come round to the tab row"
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
  probe grab "$main" "$build/bin/screenshots/e2e-wheel-vehicle.png" || fail "no picture of the vehicle page"
  # The pages' row, and the rows inside pages (point, rectangle).
  main_row="300 35|150 19 615 32"
  declare -A inner=([F4]="260 66|155 55 405 23" [F5]="650 72|555 60 235 25" [F6]="210 66|155 55 405 23"
                    [F7]="300 62|150 51 410 23" [F10]="220 66|155 55 405 23")
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
    xdotool key --clearmodifiers "$key"
    sleep 0.5
    sweep
    [ -n "${inner[$key]:-}" ] && tab_row ${inner[$key]%|*} "${inner[$key]#*|}" "$key's page"
    if [ "$key" = F10 ]; then
      # The phase shift list with the focus.
      xdotool mousemove --window "$main" 520 100 click 1
      sleep 0.5
      xdotool key Escape
      sleep 0.3
      notches 520 100 2 0
      sleep 0.5
      probe grab "$main" "$build/bin/screenshots/e2e-wheel-injectors.png" || fail "no picture of the injectors page"
    fi
    tab_row ${main_row%|*} "${main_row#*|}" "the pages ($key)"
  done
  click_button 1
  sleep 1
  sweep
  diagnosis_row="150 17 640 26"
  tab_row 280 28 "$diagnosis_row" "the diagnosis pages"
  xdotool mousemove --window "$main" 282 28 click 1
  sleep 0.5
  tab_row 280 28 "$diagnosis_row" "the diagnosis pages (Checks)"
  click_button 0
  sleep 1

  # The gas map at 652 x 492: its current cell, the focused grid's blue
  # (0078D7), whole and of one height after Tab and after each Down.
  xdotool windowsize --sync "$main" 652 492
  xdotool key --clearmodifiers F4
  sleep 0.5
  # The blue's rows in rows ($cell: "X0 Y0 X1 Y1" or none), polled for up
  # to a second until they are $1 (any number when 0).
  cell_rows() {
    for _ in $(seq 1 10); do
      cell=$(probe colour "$main" 0078D7)
      # shellcheck disable=SC2086
      rows=$(set -- $cell; [ "$1" = none ] && echo 0 || echo $(($4 - $2 + 1)))
      { [ "$1" = 0 ] && [ "$rows" -gt 0 ]; } || [ "$rows" = "$1" ] && return 0
      sleep 0.1
    done
    return 1
  }
  # A click on the map's corner cell gives it the keys.
  xdotool mousemove --window "$main" 185 97 click 1
  rows=0
  cell_rows 0
  height=$rows
  [ "$height" -ge 16 ] || fail "the gas map at 652x492 with the keys shows no current cell ($cell)"
  for n in $(seq 1 11); do
    xdotool key Down
    cell_rows "$height" || fail "Down $n: the gas map's current cell is not shown whole ($cell)"
  done
  probe grab "$main" "$build/bin/screenshots/e2e-wheel-gas-map-652x492.png" || fail "no picture of the gas map"
  # Enter and 77 write the cell shown.
  xdotool key Return
  # The modify dialog is a tool window.
  w=$(wait_typed $pid . '_NET_WM_WINDOW_TYPE_UTILITY\|_NET_WM_WINDOW_TYPE_DIALOG' 50)
  if [ -n "$w" ]; then
    focus_window "$w"
    xdotool type --delay 20 77
    xdotool key Return
    focus_window "$main"
  else
    fail "Enter on the gas map opened no dialog"
  fi
  # Every page's Tab chain at 652 x 492: F1-F10, then the current chart
  # (F11) that Acquisition > petrol injector current acquisition (the menu's
  # last item but one) adds.
  focus_window "$main"
  marks=
  downs=0
  spaces=0
  keys_time=0
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
    walk_tabs "$key" "$marks"
  done
  activate
  xdotool key --clearmodifiers alt+a
  sleep 0.5
  xdotool key Up Up Return
  before=$marks
  # The chart page shows in place of F10's.
  chart=
  for _ in $(seq 1 60); do
    sleep 0.5
    xdotool key --clearmodifiers F11
    [ "$(stop_marks | head -1)" != "$sum" ] && chart=shown && break
  done
  if [ -n "$chart" ]; then
    walk_tabs F11 "$before"
  else
    fail "the current acquisition showed no current chart (F11)"
  fi
  probe grab "$main" "$build/bin/screenshots/e2e-wheel-current-chart-652x492.png" || fail "no picture of the current chart"
  echo "ten Downs on $downs stops, Space out of view on $spaces, in $keys_time ms"
  [ "$downs" -ge 20 ] || fail "ten Downs on only $downs stops that leave Down to the page"
  disconnect "second"
  # The wheel and the Tabs wrote nothing; the dialog the one cell (the
  # current acquisition's samples and results, codes 201, 202 and 206, are
  # the unit's own).
  changed=$(diff <(sort "$home/before.mem") <(sort "$memory") | grep '^[<>]' | grep -v '^< 32 132 ' \
    | grep -Ev '^[<>] (201|202|206) ' | tr '\n' ' ')
  [ "$changed" = "> 32 132 77 " ] || fail "the unit's memory changed otherwise than in cell 32/132 to 77: $changed"

  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; wait $pid; }
fi
finish wheel ""
