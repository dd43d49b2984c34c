#!/usr/bin/env bash
# End-to-end: the desktop program in a private X server (Xvfb) with a private PulseAudio server.
# Opens the sample manager with the samples button, imports a WAV-file made by sox through the
# import dialog (typing its name), previews the new sample with the play button and checks
# that the sound server received exactly the file's frames (mono, so on both channels).
# Usage: desktop_import.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pulse-server.sh"

VORTEL_PID= XVFB_PID=
finish() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "--- vortel's messages:"
    cat "$RUN_DIR/vortel.log" 2>/dev/null || true
  fi
  [ -n "$VORTEL_PID" ] && kill "$VORTEL_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  stop_pulse
}
trap finish EXIT

Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$RUN_DIR/display" 2>"$RUN_DIR/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 200); do [ -s "$RUN_DIR/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$RUN_DIR/display")"
export VORTEL_HOME="$RUN_DIR/home" XDG_CONFIG_HOME="$RUN_DIR/config"

# A 1.5 s tone to import; the reference is the same tone on both channels, as the preview plays
# a mono sample.
sox -n -r 44100 -c 1 -b 16 "$RUN_DIR/tone.wav" synth 1.5 sine 440 vol 0.5
sox -D "$RUN_DIR/tone.wav" "$RUN_DIR/reference.wav" remix 1 1

# Waits for a visible window whose title matches $1 and whose width is $2; prints its id.
window() {
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      if xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -qx "WIDTH=$2"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  echo "no window \"$1\" of width $2" >&2
  return 1
}
geometry() { xdotool getwindowgeometry --shell "$1"; }
# Clicks at ($2, $3) inside window $1.
click() {
  eval "$(geometry "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

"$build/src/app/vortel" 2>"$RUN_DIR/vortel.log" &
VORTEL_PID=$!

# The splash slides down; once it rests, a click on it shows the main window.
splash=$(window '^Vortel$' 450)
previous=
while :; do
  current=$(geometry "$splash" | grep '^Y=')
  [ "$current" = "$previous" ] && break
  previous=$current
  sleep 0.1
done
click "$splash" 225 175
main=$(window '^Vortel$' 784)

# The samples button (in the lower area, under the menu bar).
eval "$(geometry "$main")"
menu=$((HEIGHT - 350))
click "$main" 100 $((menu + 100 + 121 + 10))
manager=$(window '^Sample Control Unit$' 520)

# WAV import: type the file's full name into the dialog and press Enter.
click "$manager" $((320 + 48)) $((186 + 12))
dialog=$(window '^Import a sample$' 460)
click "$dialog" 100 39
xdotool type --delay 20 "$RUN_DIR/tone.wav"
xdotool key Return
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Import a sample$' >/dev/null 2>&1 || break; sleep 0.05; done

# The new sample is selected: preview it while recording the server's output.
parec --raw --format=s16le --rate=44100 --channels=2 -d vsink.monitor >"$RUN_DIR/capture.raw" &
PAREC_PID=$!
sleep 0.3
click "$manager" $((416 + 48)) $((186 + 12))
sleep 2.5
kill -INT "$PAREC_PID"
wait "$PAREC_PID" 2>/dev/null || true
PAREC_PID=
"$build/tests/e2e/compare_capture" "$RUN_DIR/capture.raw" "$RUN_DIR/reference.wav"
echo "desktop program: imported a WAV-file through the dialog and previewed it"
