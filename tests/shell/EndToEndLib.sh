# Helpers of the end-to-end tests, sourced by them.

# The leak check of the sanitized program, as the tests get it (see
# quillon_add_test).
export LSAN_OPTIONS=suppressions=$(dirname "${BASH_SOURCE[0]}")/../lsan.supp:print_suppressions=0:intercept_tls_get_addr=0

# A fresh HOME in /tmp with the data folder of the build $build filled;
# databin is the program's data folder in it.
new_home() {
  home=$(mktemp -d /tmp/quillon-e2e-XXXXXX)
  mkdir -p "$home/Documents" "$home/runtime" "$home/.config"
  chmod 700 "$home/runtime"
  export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
  bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/install-data.sh" "$build" "$home/Documents" > /dev/null
  databin=$home/Documents/Quillon/bin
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
