# Helpers of the end-to-end tests, sourced by them.

# The leak check of the sanitized program, as the tests get it (see
# quillon_add_test).
export LSAN_OPTIONS=suppressions=$(dirname "${BASH_SOURCE[0]}")/../lsan.supp:print_suppressions=0:intercept_tls_get_addr=0

# A fresh HOME in /tmp (named after $1) with the data folder of the build
# $build filled; databin is the program's data folder in it.
new_home() {
  home=$(mktemp -d "/tmp/quillon-e2e-${1:-run}-XXXXXX")
  mkdir -p "$home/Documents" "$home/runtime" "$home/.config"
  chmod 700 "$home/runtime"
  export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
  bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/install-data.sh" "$build" "$home/Documents" > /dev/null
  databin=$home/Documents/Quillon/bin
}

# new_home named $1, removed at exit, for a program on the X server of
# xvfb-run (xcb, no session bus).
e2e_home() {
  export QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1
  unset DBUS_SESSION_BUS_ADDRESS
  new_home "$1"
  trap 'rm -rf "$home"' EXIT
}

# Starts the program $1 with its output in $home/run$2.log: sets pid, and
# main to its main window; a failure (fail, the script's own) when none comes.
launch() {
  "$1" > "$home/run$2.log" 2>&1 &
  pid=$!
  main=$(wait_main $pid 200)
  if [ -z "$main" ]; then
    fail "run $2: no main window"; cat "$home/run$2.log"; return 1
  fi
}

# The Qt painting and font warnings of the runs $2... as failures, then the
# summary for the test named $1; ends the script with the failures' count.
finish() {
  local run warnings
  local name=$1
  shift
  for run in "$@"; do
    warnings=$(qt_warnings "$home/run$run.log")
    [ -z "$warnings" ] || fail "Qt warnings in run $run: $warnings"
  done
  [ "$failures" = 0 ] && echo "end-to-end $name: all passed"
  exit "$failures"
}

# A visible window of process $1 titled $2 whose window type (as xprop
# prints it) matches $3, within about $4 tenths of a second; empty when none.
wait_typed() {
  local w
  for _ in $(seq 1 "$4"); do
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
      if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "$3"; then
        echo "$w"
        return
      fi
    done
    sleep 0.1
  done
}

# The main window of process $1 (a normal window titled "Quillon Tern", not
# the splash) within about $2 tenths of a second; empty when none.
wait_main() { wait_typed "$1" '^Quillon Tern$' '= _NET_WM_WINDOW_TYPE_NORMAL$' "$2"; }

# A dialog or message box of process $1 titled $2 within about $3 tenths of a
# second; empty when none.
wait_dialog() { wait_typed "$1" "$2" '_NET_WM_WINDOW_TYPE_DIALOG' "$3"; }

# A visible window of process $1 titled $2 within about $3 tenths of a second.
wait_window() {
  local w
  for _ in $(seq 1 "$3"); do
    w=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1)
    if [ -n "$w" ]; then echo "$w"; return; fi
    sleep 0.1
  done
}

# Waits up to $2 tenths of a second for process $1 to end; sets code to its
# exit code, or to "running".
wait_exit() {
  code=running
  for _ in $(seq 1 "$2"); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      code=$?
      return
    fi
    sleep 0.1
  done
}

# Until window $1 holds the keyboard focus (no window manager gives it).
focus_window() {
  for _ in $(seq 1 20); do
    xdotool windowfocus --sync "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.3
  done
  return 1
}

# File > Exit (the File menu's only item, in every language) on window $1
# of process $2, tried again while a notice still holds the keyboard; sets
# code as wait_exit does.
exit_program() {
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key Return
    wait_exit "$2" 50
    [ "$code" = running ] || break
  done
}

# The Qt painting and font warnings in the program's output $1, one a line;
# empty when there are none.
qt_warnings() {
  grep -E 'QPainter::|QPaintDevice|QWidget::repaint|QWidget::paintEngine|Recursive repaint|QFont::|QFontDatabase|QPixmap::|QImage::' "$1" 2>/dev/null \
    | sort | uniq -c | sed 's/^ *//'
}

# A HOME of its own (e2e_home, named after $2) and a private copy of the program of build $1 in $home/prog
# beside the build's libraries: a ProtoZor.ini there concerns this test only.
# Sets home and prog.
private_program() {
  e2e_home "$2"
  mkdir -p "$home/prog"
  prog=$home/prog
  cp "$1/bin/QuillonDesk" "$prog/"
  local lib
  for lib in ProtoZor Languages Baseset; do
    ln -s "$1/bin/lib$lib.so" "$prog/lib$lib.so"
  done
}

# Waits up to $1 tenths of a second for the file $2 to change from $3
# (its modification time).
wait_changed() {
  for _ in $(seq 1 "$1"); do
    [ "$(stat -c %y "$2" 2>/dev/null)" != "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# A side-column button of the main window $main: 0 Configure, 1 Diagnosis,
# 2 Save, 3 Load (the column's buttons are 74 pixels apart from 18 below the
# menu bar).
click_button() {
  local menu_bar=26
  xdotool mousemove --window "$main" 70 $((menu_bar + 18 + 74 * $1 + 34)) click 1
}

# A click on the empty end of the menu bar of the main window $main: the
# program's window is active (without a window manager nothing gives the
# focus back once a notice has gone).
activate() {
  local width
  width=$(xwininfo -id "$main" | awk '/Width:/{print $2}')
  xdotool mousemove --window "$main" $((width - 30)) 10 click 1
  sleep 0.5
}

# ECU > Connect (the menu's first item) or Disconnect (its second).
ecu_menu() {
  activate
  xdotool key --clearmodifiers alt+e
  sleep 0.5
  [ "$1" = connect ] && xdotool key Return || xdotool key Down Return
}

# ECU > Disconnect; the unit writes its memory file $memory then (a failure
# named after $1 when it does not).
disconnect() {
  local before
  before=$(stat -c %y "$memory" 2>/dev/null)
  ecu_menu disconnect
  wait_changed 100 "$memory" "$before" || fail "the unit's memory was not written at the disconnect ($1)"
  sleep 1.5
}

# Types the name $2 into the file box $1 (in place of what it proposes) and
# confirms it.
type_file_name() {
  focus_window "$1"
  sleep 0.5
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Return
}

# Presses the key $2 in the dialog of process $pid titled $1 once it shows;
# a failure (the text $3) and false when none comes.
answer_dialog() {
  local w
  w=$(wait_dialog $pid "$1" 50)
  if [ -z "$w" ]; then
    fail "$3"; return 1
  fi
  focus_window "$w"
  sleep 0.3
  xdotool key "$2"
}

# The simulated unit of the program made by private_program: family 0x5C,
# sub-family 1, with 8 cylinders (code 4); its memory is the file $memory.
eight_cylinder_unit() {
  memory=$home/unit.mem
  printf 'family=0x5C\nsubfamily=1\nmemory=%s\n' "$memory" > "$prog/ProtoZor.ini"
  echo "4 0 8" > "$memory"
}
