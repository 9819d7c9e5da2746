#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run, against the simulated
# ECU, driven with real keys and mouse from outside:
# - closing while recording: Cancel at the save dialog keeps the program open
#   with its recording; so does a pipe's name there, refused at once in the
#   program's words (no question whether to replace it); the next closing
#   offers it, and its save writes it;
# - the chart window after a live run: a drag zooms in, Zoom > Undo zoom and a
#   drag to the left show the whole run again, and a cursor placed with a
#   click keeps its time through every zoom (the window's pixels, read from
#   outside, are those from before the zoom again); made as low as it allows
#   and back, its controls stay whole and in reach;
# - its printout into a file (the print dialog proposes $HOME/print.pdf): a
#   pipe at the name is refused in words at once, the dialog still open and
#   the pipe untouched; the file is written once it can be, its legend naming
#   the traces whole; with the file-size
#   limit lowered as on a full disk, the program's own question about the file
#   there (Yes), then a failure in words, and the earlier PDF stays whole.
# Usage: EndToEndChart.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
bin=$build/bin
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

e2e_home chart
# A write past the lowered file-size limit fails rather than ending the program.
trap '' XFSZ
probe=$bin/e2e_window_probe

start() {
  launch "$bin/QuillonDesk" "$1" || return 1
  focus_window "$main"
  # ECU > Connect; the notice, then the unit is read.
  xdotool key --clearmodifiers alt+e
  sleep 0.5
  xdotool key Return
  sleep 6
}

# File > Exit on the main window.
menu_exit() {
  focus_window "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key Return
}

# Closing with an unsaved recording: the question (Yes), then the save dialog
# with the path $1; the program ends with 0.
exit_saving() {
  menu_exit
  local box
  box=$(wait_dialog $pid '^Quillon$' 100)
  if [ -z "$box" ]; then
    fail "closing did not offer the unsaved recording"; kill $pid 2>/dev/null; wait $pid; return
  fi
  focus_window "$box"
  xdotool key Return
  local dialog
  dialog=$(wait_dialog $pid 'Save' 100)
  if [ -z "$dialog" ]; then
    fail "no save dialog after Yes"; kill $pid 2>/dev/null; wait $pid; return
  fi
  focus_window "$dialog"
  sleep 0.5
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_exit $pid 150
  [ "$code" = 0 ] || { fail "closing after the save ended with $code"; kill $pid 2>/dev/null; wait $pid; }
  [ -s "$1" ] || fail "the recording was not written to $1"
}

# Closing with an unsaved recording: the question (Yes), then the save dialog
# with the name of a pipe: the program's refusal at once, the pipe as it was.
refuse_pipe() {
  local pipe=$home/Documents/pipe.lxm box dialog
  mkfifo "$pipe"
  menu_exit
  box=$(wait_dialog $pid '^Quillon$' 100)
  [ -n "$box" ] || { fail "closing did not offer the unsaved recording"; return 1; }
  focus_window "$box"
  xdotool key Return
  dialog=$(wait_dialog $pid 'Save' 100)
  [ -n "$dialog" ] || { fail "no save dialog after Yes"; return 1; }
  type_file_name "$dialog" "$pipe"
  box=$(wait_dialog $pid '^Quillon$' 50)
  [ -n "$box" ] || { fail "a pipe's name at the save dialog was not refused at once"; return 1; }
  focus_window "$box"
  xdotool key Return
  sleep 0.5
  [ -p "$pipe" ] || fail "the pipe at the save dialog's name was replaced"
  rm -f "$pipe"
}

# ---- Run 1: Ctrl+R records; closing, Cancel at the save dialog.
if start 1; then
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+r
  sleep 2
  menu_exit
  dialog=$(wait_dialog $pid 'Save' 100)
  if [ -z "$dialog" ]; then
    fail "closing while recording showed no save dialog"
  else
    focus_window "$dialog"
    sleep 0.3
    xdotool key Escape
    sleep 2
    if ! kill -0 $pid 2>/dev/null; then
      fail "Cancel at the closing's save dialog ended the program"
    elif [ -z "$(wait_main $pid 20)" ]; then
      fail "Cancel at the closing's save dialog left no main window"
    fi
  fi
  kill -0 $pid 2>/dev/null && refuse_pipe
  kill -0 $pid 2>/dev/null && exit_saving "$home/Documents/kept.lxm"
fi

# ---- Run 2: the chart window.
# Places in the chart window (design pixels, not scaled here): the chart's
# plot starts near the left of the panel below the menu bar; the controls
# lie in a row under the chart.
row=536
if start 2; then
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+o
  scope=$(wait_window $pid '^Oscilloscope$' 100)
  if [ -z "$scope" ]; then
    fail "Ctrl+O opened no chart window"
  else
    focus_window "$scope"
    # Run for a few seconds, then stop.
    xdotool mousemove --window "$scope" 59 $((row + 20)) click 1
    sleep 4
    xdotool mousemove --window "$scope" 59 $((row + 20)) click 1
    sleep 1
    # The cursors shown, the second one chosen, then placed with a click.
    xdotool mousemove --window "$scope" 338 $((row + 107)) click 1
    sleep 0.3
    xdotool mousemove --window "$scope" 579 $((row + 20)) click 1
    sleep 0.3
    chart_y=250
    xdotool mousemove --window "$scope" 90 $chart_y click 1
    sleep 0.5
    # Each picture with the mouse at the same place outside the chart.
    shot() {
      xdotool mousemove --window "$scope" 940 $((row + 120))
      sleep 0.8
      "$probe" grab "$scope" "$home/$1.png"
    }
    # A left drag in the chart over $1 .. $2 (window pixels).
    drag() {
      xdotool mousemove --window "$scope" "$1" $chart_y mousedown 1
      sleep 0.2
      xdotool mousemove --window "$scope" $(( ($1 + $2) / 2 )) $chart_y
      sleep 0.2
      xdotool mousemove --window "$scope" "$2" $chart_y
      sleep 0.2
      xdotool mouseup 1
      sleep 0.5
    }
    same() { cmp -s "$home/$1.png" "$home/$2.png"; }
    shot whole
    drag 70 160
    shot zoomed
    same whole zoomed && fail "a drag over the chart did not zoom"
    # Zoom > Undo zoom: the menu bar's second title, its first item.
    xdotool mousemove --window "$scope" 74 8 click 1
    sleep 0.5
    xdotool mousemove --window "$scope" 110 29 click 1
    shot undone
    same whole undone || fail "Zoom > Undo zoom after a drag zoom did not show the whole run with the cursor in place"
    # Zoomed twice, then a drag to the left.
    drag 70 300
    drag 150 500
    shot twice
    same whole twice && fail "the drags did not zoom"
    drag 500 150
    shot back
    same whole back || fail "a drag to the left did not undo the zoom"
    # Made as low as it allows: the chart gives way and the row of controls
    # keeps its place under it, whole (Load, on its lowest line, opens its
    # box); back at its own height the row is where it was.
    height=$(xwininfo -id "$scope" | awk '/Height:/{print $2}')
    low=$(xprop -id "$scope" WM_NORMAL_HINTS | sed -n 's/.*minimum size: [0-9]* by \([0-9]*\).*/\1/p')
    # A click on Load with the row at $1 shows the open box (closed again).
    load_opens() {
      xdotool mousemove --window "$scope" 64 $(($1 + 120)) click 1
      local box
      box=$(wait_dialog $pid '^Open an acquisition$' 50)
      [ -n "$box" ] || return 1
      focus_window "$box"
      xdotool key Escape
      sleep 0.5
      focus_window "$scope"
    }
    if [ -z "$low" ] || [ "$low" -ge "$height" ]; then
      fail "the chart window has no smallest height below its own ($low, $height)"
    else
      xdotool windowsize "$scope" 968 "$low"
      sleep 1
      "$probe" grab "$scope" "$bin/screenshots/e2e-chart-smallest.png"
      [ "$(xwininfo -id "$scope" | awk '/Height:/{print $2}')" = "$low" ] || fail "the chart window did not take its smallest height"
      load_opens $((row - height + low)) || fail "at its smallest height the chart window's Load is out of reach"
      xdotool windowsize "$scope" 968 "$height"
      sleep 1
      load_opens $row || fail "back at its own height the chart window's Load is not in its place"
    fi
  fi
  if [ -n "$scope" ]; then
    pdf=$home/print.pdf
    # A box titled as the chart window, not the window itself nor the box $2,
    # within about $1 tenths of a second.
    chart_box() {
      local w
      for _ in $(seq 1 "$1"); do
        for w in $(xdotool search --all --onlyvisible --pid $pid --name '^Oscilloscope$' 2>/dev/null); do
          [ "$w" != "$scope" ] && [ "$w" != "${2:-}" ] && { echo "$w"; return; }
        done
        sleep 0.1
      done
    }
    # Print (the button beside Export), then the print dialog's default
    # button; false when no dialog shows.
    print_chart() {
      focus_window "$scope"
      xdotool mousemove --window "$scope" 854 $((row + 20)) click 1
      printing=$(wait_dialog $pid '^Print$' 50)
      [ -n "$printing" ] || return 1
      focus_window "$printing"
      xdotool key Return
    }
    mkfifo "$pdf"
    if print_chart; then
      box=$(chart_box 30)
      if [ -z "$box" ]; then
        fail "a pipe as the printout's file: no word within 3 s"
      else
        [ -n "$(xdotool search --onlyvisible --pid $pid --name '^Print$' 2>/dev/null)" ] \
          || fail "the print dialog closed on a pipe"
        focus_window "$box"
        xdotool key Return
        sleep 0.3
        focus_window "$printing"
        xdotool key Escape
      fi
      [ -p "$pdf" ] || fail "the pipe at the printout's name was replaced"
    else
      fail "Print showed no print dialog"
    fi
    rm -f "$pdf"
    if print_chart; then
      for _ in $(seq 1 50); do [ -s "$pdf" ] && break; sleep 0.1; done
      [ "$(head -c 5 "$pdf" 2>/dev/null)" = "%PDF-" ] && tail -c 8 "$pdf" | grep -q '%%EOF' \
        || fail "the printout was not written whole to print.pdf"
      # Its legend names each trace whole, with its scale.
      if command -v pdftotext > /dev/null; then
        paper=$(pdftotext -raw "$pdf" - 2>/dev/null)
        grep -q '^RPM x1000 (' <<< "$paper" && ! grep -q '…' <<< "$paper" \
          || fail "the printout does not name the traces whole: $(tr '\n' '|' <<< "$paper" | head -c 300)"
      fi
    else
      fail "Print showed no print dialog the second time"
    fi
    if [ -s "$pdf" ]; then
      cp "$pdf" "$home/print.before"
      prlimit --pid $pid --fsize=$(( $(stat -c %s "$pdf") / 2 )):
      if print_chart; then
        question=$(chart_box 30)
        if [ -z "$question" ]; then
          fail "no question before print.pdf was replaced"
        else
          focus_window "$question"
          xdotool key --clearmodifiers alt+y
          box=$(chart_box 30 "$question")
          if [ -z "$box" ]; then
            fail "a print on a full disk said nothing"
          else
            focus_window "$box"
            xdotool key Return
          fi
        fi
      else
        fail "Print showed no print dialog the third time"
      fi
      prlimit --pid $pid --fsize=unlimited:
      cmp -s "$home/print.before" "$pdf" || fail "the earlier printout did not stay whole"
      leftovers=$(cd "$home" && ls -A | grep '^print\.pdf.' | tr '\n' ' ')
      [ -z "$leftovers" ] || fail "files left beside the printout: $leftovers"
    fi
  fi
  # The live run recorded: closing offers it.
  exit_saving "$home/Documents/run.lxm"
fi

finish chart 1 2
