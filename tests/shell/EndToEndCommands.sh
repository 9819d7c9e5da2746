#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run, against the
# simulated ECU whose memory is kept in a file between runs (ProtoZor.ini
# beside a private copy of the program): connect, save the configuration
# through the Save command, close; change the unit's memory; start again,
# connect, load the file back through the Load command, disconnect, close;
# the unit holds the saved value again. Ctrl+O opens the chart window and
# switches back to the main window. The saved file cut short, and then the
# saved file without the temperature and pressure axes of its corrections,
# and the saved file whose rpm axis ends in 10000 hex (past its two-byte
# cells), are refused by the Load command, and the unit's memory stays as it
# was. Qt's file-dialog state file a pipe, then a link to a device: the Save
# command's dialog opens all the same and leaves either as it was.
# Then a firmware download through the PROGRAM command: a damaged file
# refused, a good one that leaves the unit holding every setting it held.
# Usage: EndToEndCommands.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"
# The program in a folder of its own: its ProtoZor.ini concerns this test only.
private_program "$build" cmd
memory=$home/unit.mem
echo "memory=$memory" > "$prog/ProtoZor.ini"
# Saved under its bare name where the save dialog starts (the folder of the
# unit's fuel), which is where the load command's browser looks.
config_name=e2e-saved
configurations=$home/Documents/Quillon/Configurations
# The first cell of the unit's gas map (code 32): the value the test follows.
cell=32

# The visible windows of the process, for a failure's report.
windows() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name . 2>/dev/null); do
    echo "  window $w '$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
}

# Value of element 0 of the code in the unit's memory file.
unit_value() { awk -v c="$cell" '$1 == c && $2 == 0 { print $3 }' "$memory" 2>/dev/null; }

# The dialog titled $1 of process $2, shown and holding the keyboard focus,
# in the variable dialog; fails when it does not come.
focused_dialog() {
  dialog=$(wait_window "$2" "$1" 100)
  if [ -z "$dialog" ]; then
    fail "no dialog '$1'"; return 1
  fi
  sleep 0.3
  focus_window "$dialog"
  sleep 0.5
}

# Types a path into the file dialog titled $1 of process $2 and confirms it.
choose_file() {
  focused_dialog "$1" "$2" || return 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$3"
  xdotool key Return
}

# In the configuration-file browser titled $1 of process $2: the first file
# listed (the list lies at 22, 106 under a header of 25), chosen with Return
# in the list.
choose_listed() {
  focused_dialog "$1" "$2" || return 1
  xdotool mousemove --window "$dialog" 300 145 click 1
  sleep 0.5
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Return
}

start() {
  launch "$prog/QuillonDesk" "$1" || return 1
  xdotool windowfocus --sync "$main"
  # The side column of command buttons.
  xdotool key --clearmodifiers ctrl+t
  sleep 0.3
}

# ECU > Connect through the menu: Ctrl+C stays with a text field that has
# the focus.
connect() {
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+e
  sleep 0.5
  xdotool key Return
  # The notice, then the unit is read (or initialised and committed).
  sleep 6
}

# File > Exit; tried again while a notice still holds the keyboard.
stop() {
  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "run $1: closing ended with $code"; windows $pid; kill $pid 2>/dev/null; wait $pid; cat "$home/run$1.log"; }
}

# ---- Run 1: connect, save the configuration.
if start 1; then
  connect
  before=$(stat -c %y "$memory" 2>/dev/null)
  click_button 2
  choose_file "Save the configuration" $pid "$config_name"
  # The save commits: the unit writes its memory.
  wait_changed 200 "$memory" "$before" || fail "the unit's memory was not written after the save"
  [ -n "$(find "$configurations" -name "$config_name.*")" ] || fail "no configuration file saved"
  # Ctrl+O opens the chart window; from there it brings the main window back.
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers ctrl+o
  scope=$(wait_window $pid '^Oscilloscope$' 100)
  if [ -z "$scope" ]; then
    fail "Ctrl+O opened no chart window"; windows $pid
  else
    focus_window "$scope"
    sleep 0.3
    xdotool key --clearmodifiers ctrl+o
    sleep 0.5
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] || fail "Ctrl+O in the chart window did not bring back the main window"
  fi
  stop 1
fi
saved=$(unit_value)
[ -n "$saved" ] || fail "the unit's memory has no code $cell"
echo "saved value: $saved"

# ---- The unit changes between the runs.
changed=$(( (saved + 17) % 200 ))
awk -v c="$cell" -v v="$changed" '$1 == c && $2 == 0 { $3 = v } { print }' "$memory" > "$memory.new" && mv "$memory.new" "$memory"
[ "$(unit_value)" = "$changed" ] || fail "the memory file was not changed"

# ---- Run 2: connect, load the file back, disconnect.
if start 2; then
  connect
  before=$(stat -c %y "$memory" 2>/dev/null)
  click_button 3
  choose_listed "Configuration files" $pid
  wait_changed 200 "$memory" "$before" || fail "the unit's memory was not written after the load"
  # The load ends with its commit and the wait for the unit.
  sleep 8
  before=$(stat -c %y "$memory" 2>/dev/null)
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+e
  sleep 0.5
  xdotool key Down Return
  wait_changed 100 "$memory" "$before" || fail "the unit's memory was not written at the disconnect"
  sleep 1.5
  stop 2
fi
[ "$(unit_value)" = "$saved" ] || { fail "the unit holds $(unit_value), not the saved $saved"; cat "$home/run2.log"; }

# ---- Run 3: the saved file cut short (its first 150 lines, enciphered
# again), then the whole file without the axes of its corrections, then the
# whole file with its rpm axis ending in 10000 hex, are refused in words by
# the Load command, and the unit's memory stays as it was.
file=$(find "$configurations" -name "$config_name.*" | head -n 1)
if [ -n "$file" ] && "$build/bin/zorcrypt" decipher "$file" "$home/whole.txt" >/dev/null 2>&1; then
  head -n 150 "$home/whole.txt" > "$home/cut.txt"
  "$build/bin/zorcrypt" encipher 0 "$home/cut.txt" "$file" >/dev/null 2>&1 || fail "the cut file was not written"
else
  fail "no saved file to cut"
fi
unit_before=$(sort "$memory")
# The whole file without the temperature and pressure axes of the
# corrections (codes 33, 35, 37 and 101), for the second load of the run.
if [ -s "$home/whole.txt" ]; then
  grep -v -e '^461CE542-255A-4027-9CE9-0C5288C7F004=' -e '^BA753B98-5E79-4907-BB55-FB6B5CAD7C54=' \
    -e '^6E1871B7-0F77-4AB0-A4FA-9F67EB8A8942=' -e '^1A1871BA-1A22-4AB0-A4FA-9F61EB2A1942=' \
    "$home/whole.txt" > "$home/no-axes.txt"
  [ "$(wc -l < "$home/no-axes.txt")" = "$(( $(wc -l < "$home/whole.txt") - 4 ))" ] || fail "the axes to take out are not in the saved file"
  # The rpm axis of the gas map (code 29) ending in 10000 hex.
  sed -E 's/^(8B2C82EF-40F2-43D2-9907-E55A53ED7CC3=.*) [0-9A-F]+(\r?)$/\1 10000\2/' "$home/whole.txt" > "$home/rpm-past.txt"
  [ "$(diff "$home/whole.txt" "$home/rpm-past.txt" | grep -c '^>')" = 1 ] || fail "the rpm axis is not in the saved file"
fi
# Opens the Save command's dialog and closes it with Escape; $1 what stands
# in place of the dialog's state file.
save_dialog_with() {
  activate
  click_button 2
  if dialog=$(wait_window $pid "Save the configuration" 100) && [ -n "$dialog" ]; then
    focus_window "$dialog"
    xdotool key Escape
    sleep 0.5
  else
    fail "with $1 in place of its state file, the save dialog did not open"; windows $pid
  fi
}

if start 3; then
  connect
  qt_state=$home/.config/QtProject.conf
  rm -f "$qt_state"
  mkfifo "$qt_state"
  save_dialog_with "a pipe"
  [ -p "$qt_state" ] || fail "the file dialog replaced the pipe in place of its state file"
  rm -f "$qt_state"
  # A device node of the test's own where it may make one.
  node=$home/null-device
  mknod "$node" c 1 3 2>/dev/null || node=/dev/null
  ln -s "$node" "$qt_state"
  save_dialog_with "a link to a device"
  { [ -L "$qt_state" ] && [ -c "$node" ]; } || fail "the file dialog replaced the device its state file links to"
  rm -f "$qt_state"
  [ "$node" = /dev/null ] || rm -f "$node"
  activate
  click_button 3
  choose_listed "Configuration files" $pid
  answer_dialog '^Quillon$' Return "the cut file was loaded without a word" && sleep 1
  # The same name without the axes of the corrections: refused in words too.
  "$build/bin/zorcrypt" encipher 0 "$home/no-axes.txt" "$file" >/dev/null 2>&1 || fail "the file without axes was not written"
  activate
  click_button 3
  choose_listed "Configuration files" $pid
  answer_dialog '^Quillon$' Return "the file without the axes of the corrections was loaded without a word" && sleep 1
  # The same name with the rpm axis past its cells: refused in words too.
  "$build/bin/zorcrypt" encipher 0 "$home/rpm-past.txt" "$file" >/dev/null 2>&1 || fail "the file with the rpm axis past its cells was not written"
  activate
  click_button 3
  choose_listed "Configuration files" $pid
  answer_dialog '^Quillon$' Return "the file whose rpm axis ends in 10000 hex was loaded without a word" && sleep 1
  disconnect "run 3"
  stop 3
fi
[ "$(sort "$memory")" = "$unit_before" ] || { fail "the refused loads changed the unit's memory"; diff <(echo "$unit_before") <(sort "$memory") | head; }

# ---- Run 4: the installer's own gas-level thresholds in the unit (code 24);
# PROGRAM with a damaged firmware file is refused and leaves the unit as it
# was, linked; PROGRAM with a good one gives the unit back every setting it
# held, only its firmware version (code 60) new.
firmware=$home/Documents/Quillon/Firmware
mkdir -p "$firmware"
ASAN_OPTIONS=detect_leaks=0 "$build/bin/fwpack" --version 2.7 --family 0x40 --subfamily 1 --min-program 3.0 \
  "$firmware/good.fdn" || fail "fwpack wrote no firmware file"
# The same image with its first data record cut to 20 characters.
ASAN_OPTIONS=detect_leaks=0 "$build/bin/zorcrypt" decipher "$firmware/good.fdn" "$home/good.s19" > /dev/null
awk '/^S1/ && !cut { $0 = substr($0, 1, 20) "\r"; cut = 1 } { print }' "$home/good.s19" > "$home/damaged.s19"
ASAN_OPTIONS=detect_leaks=0 "$build/bin/zorcrypt" encipher 0 "$home/damaged.s19" "$firmware/damaged.fdn" > /dev/null
[ -f "$firmware/damaged.fdn" ] || fail "no damaged firmware file"
awk '$1 == 24 && $2 < 4 { $3 = 30 + 50 * $2 } { print }' "$memory" > "$memory.new" && mv "$memory.new" "$memory"
# A unit is programmed with the engine stopped.
echo "engine=stopped" >> "$prog/ProtoZor.ini"
held=$home/held.mem
cp "$memory" "$held"
# The unit's memory without its firmware version; a cell it does not hold
# holds 0.
settings() { awk '$1 != 60 && $3 != 0' "$1"; }

# Qt's own title of an open dialog without a caption of its own.
firmware_dialog='^Open$'
# PROGRAM (the side column's fifth button) with the firmware file $1; the
# message box that ends it (captioned as the main window) answered with Return.
program() {
  local box
  activate
  click_button 4
  choose_file "$firmware_dialog" $pid "$firmware/$1" || return 1
  box=$(wait_dialog $pid '^Quillon Tern$' 600)
  [ -n "$box" ] || { fail "PROGRAM with $1 ended in no message"; windows $pid; return 1; }
  focus_window "$box"
  sleep 0.3
  xdotool key Return
  sleep 1
}

if start 4; then
  connect
  before=$(stat -c %y "$memory")
  program damaged.fdn
  [ "$(stat -c %y "$memory")" = "$before" ] || fail "the damaged firmware file reached the unit"
  # Still linked: the disconnect writes the unit's memory, which is the one held.
  disconnect "after the damaged file"
  settings "$memory" | diff -q - <(settings "$held") > /dev/null || fail "the damaged firmware file changed the unit"
  connect
  before=$(stat -c %y "$memory")
  program good.fdn
  # The download ends with its commit: the unit writes its memory.
  wait_changed 100 "$memory" "$before" || fail "the unit's memory was not written after the download"
  [ "$(awk '$1 == 60 { printf "%s ", $3 }' "$memory")" = "2 7 " ] || fail "the unit does not report firmware 2.07"
  if ! settings "$memory" | diff - <(settings "$held") > "$home/download.diff"; then
    fail "the download changed the unit's settings:"; head -20 "$home/download.diff"
  fi
  stop 4
fi

finish "commands" 1 2 3 4
