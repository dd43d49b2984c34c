#!/usr/bin/env bash
# End-to-end: plays a song with vortel-play through a private PulseAudio server on the PulseAudio
# and ALSA output types (ALSA's "default" goes to PulseAudio), records the server's monitor and
# checks the recording against vortel-render --stereo; then the same through a private JACK
# server with the dummy driver, when jackd and jack_capture are installed, also with a live block.
# Usage: play_matches_render.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pulse-server.sh"

song="$RUN_DIR/test.vt"
"$build/tests/e2e/make_test_song" "$song"
"$build/src/cli/vortel-render" --no-bank --stereo --quiet "$song" "$RUN_DIR/render.wav"

# play_and_compare LABEL CAPTURE [vortel-play options]: one run of vortel-play with a recorder already
# started (PAREC_PID set); prints the stats line and the comparison, and returns the
# comparison's status. No run may miss the engine lock.
play_and_compare() {
  local label=$1 capture=$2
  shift 2
  sleep 0.4
  VORTEL_PLAY_STATS=1 "$build/src/cli/vortel-play" --no-bank --quiet "$@" "$song" 2>"$RUN_DIR/stats"
  cat "$RUN_DIR/stats"
  grep -q "missed 0," "$RUN_DIR/stats"
  sleep 0.3
  kill -INT "$PAREC_PID"
  wait "$PAREC_PID" 2>/dev/null || true
  PAREC_PID=
  echo -n "$label: "
  "$build/tests/e2e/compare_capture" "$capture" "$RUN_DIR/render.wav"
}

# A machine busy with other work can deliver a callback late; the server then plays silence in
# its place (PulseAudio does not report it). Such a run is tried again: one of three runs must
# match exactly.
for type in pulse alsa; do
  for buffer in 1 3; do
    for attempt in 1 2 3; do
      capture="$RUN_DIR/capture-$type-$buffer.raw"
      parec --raw --format=s16le --rate=44100 --channels=2 -d vsink.monitor >"$capture" &
      PAREC_PID=$!
      if play_and_compare "$type, buffer $buffer, attempt $attempt" "$capture" --type "$type" --buffer "$buffer"; then
        break
      fi
      [ "$attempt" = 3 ] && exit 1
    done
  done
done

if command -v jackd >/dev/null && command -v jack_capture >/dev/null; then
  export JACK_DEFAULT_SERVER="vortel-e2e-$$" JACK_NO_AUDIO_RESERVATION=1
  # A short period, so that the recorder is connected within the primed silent block. The server
  # runs synchronously (-S): each period waits until every client has finished it, so a busy
  # machine makes the dummy driver late (the stats line shows it as device underflows) but never
  # makes a client skip a period. Asynchronous, a late recorder loses frames the output did play.
  jackd -n "$JACK_DEFAULT_SERVER" -S -t 2000 -r -d dummy -r 44100 -p 1024 >"$RUN_DIR/jackd.log" 2>&1 &
  JACKD_PID=$!
  trap 'kill $JACKD_PID 2>/dev/null || true; wait $JACKD_PID 2>/dev/null || true; stop_pulse' EXIT
  for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.05; done
  if ! jack_lsp >/dev/null 2>&1; then
    # Some machines cannot run a JACK server at all (no shared memory): say so, test the rest.
    echo "jack: the server did not start here; JACK playback not tested"
    tail -n 3 "$RUN_DIR/jackd.log"
    exit 0
  fi
  # A run that still differs is tried again, as with PulseAudio. The live block of 256 frames
  # goes through the same server (four blocks per period); its primed silence is shorter than the
  # time the recorder needs to connect its two ports, so the capture may miss up to half a second
  # of the song's start.
  for buffer in 3 256; do
    for attempt in 1 2 3; do
      capture="$RUN_DIR/capture-jack-$buffer-$attempt.wav"
      jack_capture --daemon "$capture" &
      PAREC_PID=$!
      if COMPARE_MISSED_START=$([ "$buffer" = 256 ] && echo 22050 || echo 0) \
        play_and_compare "jack, buffer $buffer, attempt $attempt" "$capture" --type jack --buffer "$buffer"; then
        break
      fi
      [ "$attempt" = 3 ] && exit 1
    done
  done
fi
