#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run, in a HOME of its own,
# against the simulated ECU, watched from outside with xdotool and xprop:
# the main window appears, a second start hands over and ends with 0, closing
# stores the window layout, a pipe in place of the injector database is told
# (and one in place of the user's font settings passed over, as are pipes in
# place of the user's folder names, X resources, compose table, a cursor of
# the user's theme and an icon theme's cache, and a logging rules file of
# 3 GB)
# and the start goes on, and a missing library or database stops the start
# with its own message and a code that is not 0.
# Usage: EndToEnd.sh BUILD_DIR
set -uo pipefail
build=$1
bin=$build/bin
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

export QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS

# File > Exit on window $1.
close_main() {
  xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key x
}

# Where the window's top-left corner is: "x y".
window_position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'
}

# The window's place in the stacking order, 1 the top-most (xwininfo lists
# the top-most first).
stack_position() {
  xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | grep -n "^$(printf '0x%x' "$1")\$" | cut -d: -f1
}

# ---- The main window, a second start, closing.
new_home
start_ns=$(date +%s%N)
"$bin/QuillonDesk" > "$home/first.log" 2>&1 &
first=$!
main=$(wait_main $first 150)
if [ -z "$main" ]; then
  fail "no main window"; cat "$home/first.log"
else
  echo "main window shown after $(( ($(date +%s%N) - start_ns) / 1000000 )) ms (splash fade included)"
  # Another window covers it and takes the focus; the second start brings
  # the first instance's window back on top, focused.
  xmessage -geometry 1270x1010+0+0 -name cover "cover" &
  cover_pid=$!
  cover=""
  for _ in $(seq 1 50); do
    cover=$(xdotool search --onlyvisible --classname '^cover$' 2>/dev/null | head -1)
    [ -n "$cover" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$cover" 2>/dev/null
  timeout 20 "$bin/QuillonDesk" > "$home/second.log" 2>&1
  code=$?
  [ "$code" = 0 ] || fail "the second start ended with $code"
  # Without a window manager the focus stays where the X server's time
  # rules keep it; the stacking order shows the raise.
  main_at=$(stack_position "$main")
  cover_at=$(stack_position "$cover")
  [ -n "$main_at" ] && [ -n "$cover_at" ] && [ "$main_at" -lt "$cover_at" ] \
    || fail "the first instance's window is not above the cover (main $main_at, cover $cover_at)"
  kill $cover_pid 2>/dev/null
  kill -0 $first 2>/dev/null || fail "the first instance ended"

  # The floating column through the View menu's shortcut, the window moved,
  # then File > Exit: the mode and both positions are stored.
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers ctrl+u
  xdotool windowmove --sync "$main" 150 90
  read -r main_x main_y < <(window_position "$main")
  close_main "$main"
  wait_exit $first 100
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $first 2>/dev/null; }
  conf=$home/.config/Zor/ZorTern.conf
  grep -q '^WinMode=2$' "$conf" 2>/dev/null || fail "WinMode=2 not stored"
  grep -q "^MainWinX=$main_x\$" "$conf" 2>/dev/null || fail "MainWinX=$main_x not stored: $(grep MainWin "$conf")"
  grep -q "^MainWinY=$main_y\$" "$conf" 2>/dev/null || fail "MainWinY=$main_y not stored"
  grep -q '^ToolBarX=' "$conf" 2>/dev/null || fail "the column's position is not stored"

  # The next start opens where the last one was left; a pipe in place of
  # the injector database is told (the injectors' warning, dismissed by a
  # key) and the start goes on; so it does with a pipe in place of the user's
  # font settings, which fontconfig would wait on.
  rm -f "$databin/Injectors.fdn"
  mkfifo "$databin/Injectors.fdn"
  mkdir -p "$home/.config/fontconfig"
  mkfifo "$home/.config/fontconfig/fonts.conf"
  # Files that libraries read at start by their names in the home folder.
  mkdir -p "$home/.config/QtProject" "$home/.icons/default/cursors" "$home/.local/share/icons/hicolor"
  truncate -s 3G "$home/.config/QtProject/qtlogging.ini"
  odd_files=("$home/.config/user-dirs.dirs" "$home/.Xdefaults" "$home/.Xdefaults-$(hostname)" "$home/.XCompose"
             "$home/.icons/default/cursors/left_ptr" "$home/.icons/default/cursors/left_ptr_watch"
             "$home/.local/share/icons/hicolor/icon-theme.cache")
  mkfifo "${odd_files[@]}"
  "$bin/QuillonDesk" > "$home/again.log" 2>&1 &
  again=$!
  warning=$(wait_dialog $again '^Quillon(Desk)?$' 150)
  if [ -z "$warning" ]; then
    fail "no warning for a pipe in place of the injector database"
  else
    focus_window "$warning"
    xdotool key Return
  fi
  main=$(wait_main $again 150)
  [ -p "$databin/Injectors.fdn" ] || fail "the pipe in place of the injector database was replaced"
  [ -p "$home/.config/fontconfig/fonts.conf" ] || fail "the pipe in place of the user's font settings was replaced"
  for odd in "${odd_files[@]}"; do
    [ -p "$odd" ] || fail "the pipe in place of $odd was replaced"
  done
  if [ -z "$main" ]; then
    fail "no main window at the next start"
  else
    read -r x y < <(window_position "$main")
    [ "$x $y" = "$main_x $main_y" ] || fail "the next start opened at $x $y, not $main_x $main_y"
    [ -n "$(wait_window $again '^Buttons$' 50)" ] || fail "no floating column at the next start"
    close_main "$main"
  fi
  wait_exit $again 100
  [ "$code" = 0 ] || { fail "the next start ended with $code"; kill $again 2>/dev/null; }
fi
for log in first second again; do
  warnings=$(qt_warnings "$home/$log.log")
  [ -z "$warnings" ] || fail "Qt warnings in the $log start: $warnings"
done
rm -rf "$home"

# ---- A missing piece stops the start with its own message.
# $1 the file taken away: from the data folder's bin, or (with $3 = program)
# from the program's own folder, a copy of the build's with the libraries
# the program loads from beside itself.
check_missing() {
  local what=$1 expected=$2 program=$bin/QuillonDesk
  new_home
  if [ "${3:-}" = program ]; then
    mkdir "$home/program"
    ln "$bin/QuillonDesk" "$home/program/QuillonDesk" 2>/dev/null || cp "$bin/QuillonDesk" "$home/program/"
    for lib in libProtoZor.so libLanguages.so libBaseset.so; do
      [ "$lib" = "$what" ] || ln -s "$bin/$lib" "$home/program/$lib"
    done
    program=$home/program/QuillonDesk
  else
    rm -f "$databin/$what"
  fi
  # A start that finds the X server busy is tried again (at most three times).
  local attempt pid
  for attempt in 1 2 3; do
    box=
    "$program" > "$home/out.log" 2>&1 &
    pid=$!
    # The error box comes up; Enter closes it.
    for _ in $(seq 1 100); do
      box=$(xdotool search --all --onlyvisible --pid $pid --name '^Quillon(Desk)?$' 2>/dev/null | head -1)
      [ -n "$box" ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "${box:-}" ]; then
      xdotool windowfocus --sync "$box" 2>/dev/null
      xdotool key Return
    fi
    wait_exit $pid 100
    grep -q "could not connect to display" "$home/out.log" || break
    sleep 0.5
  done
  echo "$what missing: exit code $code"
  if [ "$code" = running ]; then
    fail "$what missing: still running"; kill $pid
  elif [ "$code" = 0 ]; then
    fail "$what missing: exit code 0"
  fi
  grep -qF "$expected" "$home/out.log" || { fail "$what missing: not the message '$expected'"; cat "$home/out.log"; }
  rm -rf "$home"
}
check_missing libQuillonBrand.so "It is not possible to start the program, very important files missing."
check_missing libVehset.so "It is not possible to start the program, vehicle's database file missing."
check_missing Injectors.fdn "It is not possible to start the program, very important files missing."
check_missing libBaseset.so "It is not possible to start the program, very important files missing." program
check_missing libLanguages.so "It is not possible to start the program, very important files missing." program

[ $failures = 0 ] && echo "end-to-end: all passed"
exit $failures
