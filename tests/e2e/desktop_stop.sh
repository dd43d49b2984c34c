#!/usr/bin/env bash
# End-to-end: how fast the desktop program's Space key starts and stops the sound, measured in a
# recording of the private PulseAudio server's output, for the ALSA output type (the default
# setting) and the PulseAudio type, both at the default buffer setting. A steady tone plays in
# loop mode; just before each Space the recording's length marks "now". Stop must be silent
# within 50 ms of the key; the times are printed.
# Usage: desktop_stop.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pulse-server.sh"
source "$here/desktop-session.sh"

song="$RUN_DIR/drone.vt"
"$build/tests/e2e/make_test_song" "$song" drone
capture="$RUN_DIR/capture.raw"
frames() { echo $(($(stat -c %s "$capture") / 4)); }
ms() { awk -v f="$1" 'BEGIN { printf "%.0f", f * 1000 / 44100 }'; }

failed=0
for type in alsa pulse; do
  mkdir -p "$XDG_CONFIG_HOME/vortel"
  rm -f "$XDG_CONFIG_HOME/vortel/Vortel.ini"
  [ "$type" = pulse ] && printf '[Config]\nDeviceType=0\n' >"$XDG_CONFIG_HOME/vortel/Vortel.ini"
  start_vortel "$song"
  # Small fragments, so that the recording's length follows the sound closely.
  parec --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10 -d vsink.monitor >"$capture" &
  PAREC_PID=$!
  sleep 1
  xdotool windowfocus --sync "$main"
  play=$(frames)
  xdotool key space
  sleep 2
  stop=$(frames)
  xdotool key space
  sleep 1
  kill -INT "$PAREC_PID"
  wait "$PAREC_PID" 2>/dev/null || true
  PAREC_PID=
  kill "$VORTEL_PID"
  wait "$VORTEL_PID" 2>/dev/null || true
  VORTEL_PID=
  read -r first last < <("$build/tests/e2e/sound_edges" "$capture")
  if [ "$first" -lt 0 ] || [ "$last" -lt "$stop" ]; then
    echo "$type: no sound while playing (first $first, last $last, stop at $stop)" >&2
    failed=1
    continue
  fi
  toSound=$(ms $((first - play)))
  toSilence=$(ms $((last + 1 - stop)))
  echo "$type: Play to sound $toSound ms, Stop to silence $toSilence ms"
  [ "$toSilence" -lt 50 ] || { echo "$type: Stop took $toSilence ms to silence (50 at most)" >&2; failed=1; }
done
exit "$failed"
