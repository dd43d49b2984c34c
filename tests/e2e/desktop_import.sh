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
source "$here/desktop-session.sh"

# A 1.5 s tone to import; the reference is the same tone on both channels, as the preview plays
# a mono sample.
sox -n -r 44100 -c 1 -b 16 "$RUN_DIR/tone.wav" synth 1.5 sine 440 vol 0.5
sox -D "$RUN_DIR/tone.wav" "$RUN_DIR/reference.wav" remix 1 1

# Clicks at ($2, $3) inside window $1.
click() {
  eval "$(geometry "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

"$build/src/app/vortel" 2>"$RUN_DIR/vortel.log" &
VORTEL_PID=$!

open_main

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
gone '^Import a sample$'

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
