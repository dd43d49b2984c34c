#!/usr/bin/env bash
# End-to-end: plays a song with vortel-play through a private PulseAudio server on each output
# type, records the server's monitor and checks the recording against vortel-render --stereo.
# Usage: play_matches_render.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pulse-server.sh"

song="$RUN_DIR/test.vt"
"$build/tests/e2e/make_test_song" "$song"
"$build/src/cli/vortel-render" --no-bank --stereo --quiet "$song" "$RUN_DIR/render.wav"

for type in pulse alsa; do
  for buffer in 1 3; do
    capture="$RUN_DIR/capture-$type-$buffer.raw"
    parec --raw --format=s16le --rate=44100 --channels=2 -d vsink.monitor >"$capture" &
    PAREC_PID=$!
    sleep 0.3
    VORTEL_PLAY_STATS=1 "$build/src/cli/vortel-play" --no-bank --quiet --type "$type" --buffer "$buffer" "$song" \
      2>"$RUN_DIR/stats"
    cat "$RUN_DIR/stats"
    grep -q "missed 0, device underflows 0" "$RUN_DIR/stats"
    sleep 0.3
    kill -INT "$PAREC_PID"
    wait "$PAREC_PID" 2>/dev/null || true
    PAREC_PID=
    echo -n "$type, buffer $buffer: "
    "$build/tests/e2e/compare_capture" "$capture" "$RUN_DIR/render.wav"
  done
done
