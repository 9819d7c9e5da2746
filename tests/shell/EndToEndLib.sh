# Helpers of the end-to-end tests, sourced by them.

# The leak check of the sanitized program, as the tests get it (see
# quillon_add_test).
export LSAN_OPTIONS=suppressions=$(dirname "${BASH_SOURCE[0]}")/../lsan.supp:print_suppressions=0:intercept_tls_get_addr=0

# The main window of process $1 (a normal window titled "Quillon Tern", not
# the splash) within about $2 tenths of a second; empty when none.
wait_main() {
  local w
  for _ in $(seq 1 "$2"); do
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Quillon Tern$' 2>/dev/null); do
      if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_NORMAL$'; then
        echo "$w"
        return
      fi
    done
    sleep 0.1
  done
}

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

# A HOME of its own in /tmp (named after $2, removed at exit) with a filled
# data folder, and a private copy of the program of build $1 in $home/prog
# beside the build's libraries: a ProtoZor.ini there concerns this test only.
# Sets home and prog.
private_program() {
  home=$(mktemp -d "/tmp/quillon-e2e-$2-XXXXXX")
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/Documents" "$home/runtime" "$home/.config" "$home/prog"
  chmod 700 "$home/runtime"
  export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
  bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/install-data.sh" "$1" "$home/Documents" > /dev/null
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
# 2 Save, 3 Load (the column's buttons are 74 pixels apart from 8 below the
# menu bar).
click_button() {
  local menu_bar=26
  xdotool mousemove --window "$main" 70 $((menu_bar + 8 + 74 * $1 + 34)) click 1
}
