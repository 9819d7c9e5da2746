#!/usr/bin/env bash
# The built QuillonDesk under the X server of xvfb-run, connected to the
# simulated unit (which reports three trouble codes), on the OBD page (F5):
# Export of the present codes over an existing text recording old1.txt,
# typed "old1", asks whether to replace it and No (the default, Return)
# keeps it byte for byte; after a recording (Ctrl+R, Ctrl+S, saved as
# drive.lxm) the same with "old1.lxm" typed, and no other file appears. The
# unit's memory is as before the exports. No Qt painting or font warning.
# Usage: EndToEndObdExport.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/EndToEndLib.sh"

private_program "$build" obdexport
memory=$home/unit.mem
echo "memory=$memory" > "$prog/ProtoZor.ini"
acquisitions=$home/Documents/Quillon/Acquisitions
mkdir -p "$acquisitions"
old=$acquisitions/old1.txt
printf '* recorded 12.05\r\nTIME\tRPM\tLAMBDA1\r\n0\t850\t0.98\r\n25\t900\t1.01\r\n' > "$old"
cp "$old" "$home/old1.before"

# ECU > Connect, and the time the unit takes to be read.
connect() {
  ecu_menu connect
  sleep 6
}

# The files of the acquisitions' folder, one a line.
listing() { (cd "$acquisitions" && ls -1); }

# Export on the OBD page (its button lies at the bottom right of the present
# codes), the name $1 typed into the save box; the question that follows is
# answered with Return, its default.
export_as() {
  xdotool mousemove --window "$main" 939 516 click 1
  local box
  box=$(wait_dialog $pid 'Save' 100)
  if [ -z "$box" ]; then
    fail "Export showed no save box ($1)"; return
  fi
  type_file_name "$box" "$1"
  answer_dialog '^Quillon$' Return "no question before old1.txt was replaced ($1)" && sleep 1
  cmp -s "$home/old1.before" "$old" || fail "old1.txt changed after No ($1): $(head -c 80 "$old" | tr '\t\r\n' '   ')"
}

if launch "$prog/QuillonDesk" ""; then
  xdotool windowfocus --sync "$main"
  # The side column of command buttons (click_button).
  xdotool key --clearmodifiers ctrl+t
  sleep 0.5
  connect
  disconnect "first"
  cp "$memory" "$home/before.mem"

  connect
  click_button 0
  sleep 1
  activate
  xdotool key --clearmodifiers F5
  sleep 3
  before_listing=$(listing)
  export_as old1
  [ "$(listing)" = "$before_listing" ] || fail "the folder changed: $(listing | tr '\n' ' ')"

  # A recording gives the shared save box its own filter and extension.
  activate
  xdotool key --clearmodifiers ctrl+r
  sleep 2
  xdotool key --clearmodifiers ctrl+s
  saved=$(wait_dialog $pid 'Save' 100)
  if [ -z "$saved" ]; then
    fail "stopping the recording showed no save box"
  else
    type_file_name "$saved" "$acquisitions/drive.lxm"
    sleep 1
  fi
  [ -s "$acquisitions/drive.lxm" ] || fail "the recording was not saved"
  before_listing=$(listing)
  activate
  export_as old1.lxm
  [ "$(listing)" = "$before_listing" ] || fail "the folder changed after the recording: $(listing | tr '\n' ' ')"

  disconnect "second"
  cmp -s "$home/before.mem" "$memory" \
    || fail "the unit's memory changed: $(diff "$home/before.mem" "$memory" | head -20 | tr '\n' ' ')"
  exit_program "$main" $pid
  [ "$code" = 0 ] || { fail "closing ended with $code"; kill $pid 2>/dev/null; wait $pid; cat "$home/run.log"; }
fi
finish obd-export ""
