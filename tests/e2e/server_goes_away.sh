#!/usr/bin/env bash
# End-to-end: the sound server goes away while vortel-play plays; the player must say so in one
# line and exit with status 1 within a few seconds, on both PulseAudio and ALSA output types.
# Usage: server_goes_away.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
song=$(mktemp /tmp/vortel-away.XXXXXX.vt)
"$build/tests/e2e/make_test_song" "$song"
for type in pulse alsa; do
  (
    source "$here/pulse-server.sh"
    "$build/src/cli/vortel-play" --no-bank --quiet --type "$type" "$song" 2>"$RUN_DIR/err" &
    player=$!
    sleep 1.5
    kill "$PULSE_PID"
    start=$SECONDS
    status=0
    wait "$player" || status=$?
    echo "$type: exit $status after $((SECONDS - start)) s: $(cat "$RUN_DIR/err")"
    [ "$status" = 1 ] && [ $((SECONDS - start)) -le 5 ] && [ "$(wc -l <"$RUN_DIR/err")" = 1 ]
  )
done
rm -f "$song"
