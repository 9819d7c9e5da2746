#!/usr/bin/env bash
# The built QuillonDesk on X servers of two screen sizes (1366 x 768 in
# English, 1280 x 1024 in Italian; each an xvfb-run of its own), against the
# simulated ECU with a wireless adapter, read from outside through the X
# server's pixels (e2e_window_probe) and xwininfo:
# - connected through the ECU menu, in toolbar modes 3, 1 and 2, the status
#   bar lies at the main window's bottom with the connection panel's text and
#   a signal bar of (level + 94) x 267 / 50 pixels, and the whole OBD strip
#   lies right above it; so too after the running window (connected, the
#   configuration pages shown) is shrunk to 800 x 600 and 652 x 492 and grown
#   back to the size it opened at;
# - the live-data window undocked through its button lies wholly on the
#   screen, its corner at the cursor moved just enough;
# - the undocked live-data window is 200 high with the OBD strip and 125
#   without it, and closing the program stores its place;
# - the program prints no Qt painting or font warning in the whole session.
# Pictures: <bin>/screenshots/e2e-<size>-mode<M>.png, e2e-<size>-resized-<W>x<H>.png,
# e2e-<size>-undocked.png, e2e-<size>-undocked-obd.png, e2e-<size>-undocked-screen.png (the whole screen).
# Usage: EndToEndLayout.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --screen ]; then
  build=$(cd "$1" && pwd)
  failures=0
  for screen in "1366x768 0" "1280x1024 1"; do
    read -r size language <<< "$screen"
    start_s=$(date +%s)
    xvfb-run -a -s "-screen 0 ${size}x24" bash "$here/EndToEndLayout.sh" --screen "$build" "$size" "$language"
    failures=$((failures + $?))
    echo "screen $size: $(( $(date +%s) - start_s )) s"
  done
  [ $failures = 0 ] && echo "end-to-end layout: all passed"
  exit $failures
fi

# ---- One screen: --screen BUILD SIZE LANGUAGE
build=$2
size=$3
language=$4
failures=0
fail() { echo "FAIL ($size): $*"; failures=$((failures + 1)); }
source "$here/EndToEndLib.sh"

export QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS
shots=$build/bin/screenshots
mkdir -p "$shots"
probe() { ASAN_OPTIONS=detect_leaks=0 "$build/bin/e2e_window_probe" "$@" 2>/dev/null; }

home=$(mktemp -d /tmp/quillon-e2e-layout-XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents" "$home/runtime" "$home/.config/Zor" "$home/prog"
chmod 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
bash "$here/../../scripts/install-data.sh" "$build" "$home/Documents" > /dev/null
printf '[General]\nLanguage=%s\n' "$language" > "$home/.config/Zor/ZorTern.conf"
# The program in a folder of its own, beside a ProtoZor.ini that sets the
# adapter's signal level.
prog=$home/prog
cp "$build/bin/QuillonDesk" "$prog/"
for lib in ProtoZor Languages Baseset; do
  ln -s "$build/bin/lib$lib.so" "$prog/lib$lib.so"
done
level=-68
echo "signal=$level" > "$prog/ProtoZor.ini"
bar_expected=$(( (level + 94) * 267 / 50 ))
# The ECU menu's key: "&ECU", "&Centralina".
ecu_menu=alt+e
[ "$language" = 1 ] && ecu_menu=alt+c

height_of() { xwininfo -id "$1" | awk '/^ +Height:/{print $2}'; }

# The status bar of window $1 as the probe reads it, into the variables
# width height bar_x0 bar_x1 bar_y0 bar_y1 text above; the picture to $2.
read_status() {
  local out
  out=$(probe status "$1" "$2")
  read -r width height < <(sed -n 's/^size=//p' <<< "$out")
  read -r bar_x0 bar_x1 bar_y0 bar_y1 < <(sed -n 's/^bar=//p' <<< "$out")
  text=$(sed -n 's/^text=//p' <<< "$out")
  above=$(sed -n 's/^above=//p' <<< "$out")
}

# What is wrong with the status bar just read (empty when nothing): $1 the
# rows of picture panels expected right above it (73: the OBD strip).
status_fault() {
  if [ "${bar_x0:-none}" = none ]; then
    echo "no status bar with a signal bar in the window"; return
  fi
  local length=$((bar_x1 - bar_x0 + 4)) bottom=$((bar_y1 + 4))
  if [ "$bottom" -ge "$height" ] || [ "$bottom" -lt $((height - 3)) ]; then
    echo "the status bar ends at row $bottom of a window $height high"
  elif [ $((length - bar_expected)) -gt 1 ] || [ $((bar_expected - length)) -gt 1 ]; then
    echo "signal bar $length pixels, not $bar_expected"
  elif [ "${text:-0}" -lt 30 ]; then
    echo "the connection panel shows no text ($text dark pixels)"
  elif [ "${above:-0}" -lt $(($1 - 2)) ] || [ "${above:-0}" -gt $(($1 + 2)) ]; then
    echo "$above rows of panels above the status bar, not $1"
  fi
}

# Waits up to $3 seconds until window $1 shows a sound status bar with $4
# rows of panels above it (any number when empty); the last picture is kept
# as $2. What was wrong at the end is left in fault.
wait_status() {
  for _ in $(seq 1 $(( $3 * 2 ))); do
    read_status "$1" "$shots/$2.png"
    fault=$(status_fault "${4:-$above}")
    [ -z "$fault" ] && return 0
    sleep 0.5
  done
  return 1
}

check_status() {
  if wait_status "$@"; then
    echo "$2: status bar in place, signal bar $((bar_x1 - bar_x0 + 4)) pixels"
  else
    fail "$2: $fault"
  fi
}

# The window $1 just undocked at the cursor: its corner at the cursor, moved
# just enough that all of it lies on the screen (no window manager: the
# available area is the whole screen); the whole screen's picture is kept.
check_undocked_place() {
  local x y w h cx cy screen_w=${size%x*} screen_h=${size#*x}
  sleep 0.5
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
    /^ +Width:/{w=$2} /^ +Height:/{h=$2} END{print x, y, w, h}')
  eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=')"
  cx=$X cy=$Y
  probe grab 0 "$shots/e2e-$size-undocked-screen.png" || fail "no picture of the screen with the undocked panel"
  echo "undocked panel at $x,$y, $w x $h, cursor at $cx,$cy"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_w" ] || [ $((y + h)) -gt "$screen_h" ]; then
    fail "the undocked panel ($w x $h at $x,$y) does not lie wholly on the $size screen"
  elif [ "$x" != "$(placed "$cx" "$w" "$screen_w")" ] || [ "$y" != "$(placed "$cy" "$h" "$screen_h")" ]; then
    fail "the undocked panel is at $x,$y, not at the cursor $cx,$cy moved just onto the screen"
  fi
}

# Where a window $2 long, its corner at $1, goes on a screen $3 long: moved
# just onto it, then snapped to an edge within 20 pixels.
placed() {
  local at=$(( $1 + $2 > $3 ? $3 - $2 : $1 ))
  [ "$at" -lt 20 ] && at=0
  [ $(( $3 - at - $2 )) -lt 20 ] && at=$(( $3 - $2 ))
  echo "$at"
}

# In the menu window, connected: the configuration pages through its big
# Configure button, then the other modes, then the panel undocked.
connected_checks() {
  # The button lies a third of the free height down the menu window, under the
  # menu bar; below it the live-data panel shows its status bar alone (25
  # high). A click while the connect still holds the window is tried again.
  menu_bar=20
  for _ in 1 2 3; do
    xdotool mousemove --window "$main" 282 $(( menu_bar + (main_height - menu_bar - 25 - 484) / 3 + 50 )) click 1
    xdotool mousemove 0 0
    wait_status "$main" "e2e-$size-mode3" 5 73 && break
  done
  check_status "$main" "e2e-$size-mode3" 10 73

  # ---- The running window shrunk to 800 x 600 and its least size, then grown
  # back: the status bar whole at its bottom each time, the OBD strip (or,
  # while it scrolls sideways, its scroll bar) right above it.
  for wanted in 800x600 652x492 "1016x$main_height"; do
    xdotool windowsize --sync "$main" "${wanted%x*}" "${wanted#*x}"
    rows=73
    [ "$wanted" = "1016x$main_height" ] || rows=
    check_status "$main" "e2e-$size-resized-$wanted" 10 $rows
    [ "$width x $height" = "${wanted%x*} x ${wanted#*x}" ] || fail "the window is $width x $height, not $wanted"
  done

  # ---- The side column, then the floating one.
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+t
  check_status "$main" "e2e-$size-mode1" 10 73
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+u
  [ -n "$(wait_window "$pid" '^Buttons$' 50)" ] || fail "no floating column"
  check_status "$main" "e2e-$size-mode2" 10 73

  # ---- The live-data panel undocked (its button in the data strip's top
  # right corner), with the OBD strip and, after disconnecting, without it.
  focus_window "$main"
  xdotool key --clearmodifiers ctrl+t
  sleep 0.5
  xdotool mousemove --window "$main" $(( $(xwininfo -id "$main" | awk '/^ +Width:/{print $2}') - 12 )) $(( main_height - 200 + 12 )) click 1
  panel=$(wait_window "$pid" '^Real time data$' 50)
  if [ -z "$panel" ]; then
    fail "the live-data panel did not undock"
  else
    check_undocked_place "$panel"
    xdotool windowmove --sync "$panel" 60 80
    check_status "$panel" "e2e-$size-undocked-obd" 10 73
    [ "$(height_of "$panel")" = 200 ] || fail "the undocked panel is $(height_of "$panel") high with the OBD strip, not 200"
    focus_window "$main"
    xdotool key --clearmodifiers $ecu_menu
    sleep 0.5
    xdotool key Down Return
    for _ in $(seq 1 50); do
      [ "$(height_of "$panel")" = 125 ] && break
      sleep 0.1
    done
    [ "$(height_of "$panel")" = 125 ] || fail "the undocked panel is $(height_of "$panel") high without the OBD strip, not 125"
    probe grab "$panel" "$shots/e2e-$size-undocked.png" || fail "no picture of the undocked panel"
  fi
}

"$prog/QuillonDesk" > "$home/run.log" 2>&1 &
pid=$!
main=$(wait_main $pid 200)
if [ -z "$main" ]; then
  fail "no main window"; cat "$home/run.log"; exit 1
fi
main_height=$(height_of "$main")
echo "main window $(xwininfo -id "$main" | awk '/^ +Width:/{w=$2} /^ +Height:/{h=$2} END{print w " x " h}')"

# ---- Connected through the ECU menu, in the menu window (the first start's
# mode), then the configuration pages through its big Configure button.
xdotool mousemove 0 0
focus_window "$main"
xdotool key --clearmodifiers $ecu_menu
sleep 0.5
xdotool key Return
# Connected once the connection panel is back after the unit's read, with
# the unit's name in black.
panel=
if wait_status "$main" "e2e-$size-connecting" 40; then
  rm -f "$shots/e2e-$size-connecting.png"
  connected_checks
else
  fail "not connected: $fault"
fi

# ---- Closing with the panel undocked keeps its place.
exit_program "$main" $pid
[ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; }
conf=$home/.config/Zor/ZorTern.conf
if [ -n "$panel" ]; then
  grep -q '^RealTimeX=60$' "$conf" && grep -q '^RealTimeY=80$' "$conf" \
    || fail "the undocked panel's place is stored as $(grep -E '^RealTime[XY]=' "$conf" | tr '\n' ' ')"
fi

# ---- No Qt painting or font warning in the whole session.
warnings=$(qt_warnings "$home/run.log")
[ -z "$warnings" ] || fail "Qt warnings: $warnings"

exit $failures
