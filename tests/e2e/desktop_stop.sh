#!/usr/bin/env bash
# End-to-end: how fast the desktop program's Space key starts and stops the sound, measured in a
# recording of the private PulseAudio server's output, for the ALSA output type (the default
# setting) and the PulseAudio type, both at the default buffer setting. A steady tone plays in
# loop mode; just before each Space the recording's length marks "now". Three rounds of Play
# and Stop per type; the median Stop must be silent within 50 ms of the key (a machine busy
# with other work may delay one round). Every time is printed.
# Usage: desktop_stop.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pulse-server.sh"
source "$here/desktop-session.sh"

# No built-in samples: the song's own sample takes slot 0, which its pattern names.
mkdir -p "$VORTEL_HOME" "$XDG_CONFIG_HOME/vortel"
printf 'VTPAK10' >"$VORTEL_HOME/internal.dat"
for preset in Carve Gatemask Variator Scratch; do : >"$VORTEL_HOME/$preset.dat"; done
song="$RUN_DIR/drone.vt"
"$build/tests/e2e/make_test_song" "$song" drone
capture="$RUN_DIR/capture.raw"
frames() { echo $(($(stat -c %s "$capture") / 4)); }
ms() { awk -v f="$1" 'BEGIN { printf "%.0f", f * 1000 / 44100 }'; }
median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }

failed=0
for type in alsa pulse; do
  rm -f "$XDG_CONFIG_HOME/vortel/Vortel.ini"
  [ "$type" = pulse ] && printf '[Config]\nDeviceType=0\n' >"$XDG_CONFIG_HOME/vortel/Vortel.ini"
  start_vortel "$song"
  # Small fragments, so that the recording's length follows the sound closely.
  parec --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10 -d vsink.monitor >"$capture" &
  PAREC_PID=$!
  sleep 1
  xdotool windowfocus --sync "$main"
  # One xdotool reads the keys from a pipe, so no process start lies between mark and key.
  coproc KEYS { xdotool -; }
  marks=()
  for round in 1 2 3; do
    marks+=("$(frames)")
    echo "key space" >&"${KEYS[1]}"
    sleep 1.5
    marks+=("$(frames)")
    echo "key space" >&"${KEYS[1]}"
    sleep 1
  done
  marks+=("$(frames)")
  exec {KEYS[1]}>&-
  wait "$KEYS_PID" 2>/dev/null || true
  kill -INT "$PAREC_PID"
  wait "$PAREC_PID" 2>/dev/null || true
  PAREC_PID=
  kill "$VORTEL_PID"
  wait "$VORTEL_PID" 2>/dev/null || true
  VORTEL_PID=
  toSound=() toSilence=()
  for round in 0 1 2; do
    play=${marks[$((round * 2))]} stop=${marks[$((round * 2 + 1))]} next=${marks[$((round * 2 + 2))]}
    read -r first last < <("$build/tests/e2e/sound_edges" "$capture" "$play" "$next")
    if [ "$first" -lt 0 ] || [ "$last" -lt "$stop" ]; then
      echo "$type: no sound while playing (round $((round + 1)): first $first, last $last, stop at $stop)" >&2
      failed=1
      continue 2
    fi
    toSound+=("$(ms $((first - play)))")
    toSilence+=("$(ms $((last + 1 - stop)))")
  done
  echo "$type: Play to sound ${toSound[*]} ms, Stop to silence ${toSilence[*]} ms"
  typical=$(median "${toSilence[@]}")
  [ "$typical" -lt 50 ] || { echo "$type: Stop took $typical ms to silence (median; 50 at most)" >&2; failed=1; }
done
exit "$failed"
