# Sourced by the end-to-end tests: starts a private PulseAudio server with a virtual 44100 Hz
# s16 stereo output ("vsink") and stops it again on exit. Every path stays in $RUN_DIR.
RUN_DIR=$(mktemp -d /tmp/vortel-e2e.XXXXXX)
export XDG_RUNTIME_DIR="$RUN_DIR" PULSE_RUNTIME_PATH="$RUN_DIR/pulse" PULSE_STATE_PATH="$RUN_DIR/state"
export PULSE_SERVER="unix:$RUN_DIR/pulse/native" HOME="$RUN_DIR"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --realtime=no --high-priority=no \
  --use-pid-file=no \
  -L "module-null-sink sink_name=vsink format=s16le rate=44100 channels=2 channel_map=front-left,front-right norewinds=1" \
  -L "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0" \
  >"$RUN_DIR/pulse.log" 2>&1 &
PULSE_PID=$!
stop_pulse() {
  if [ -n "${PAREC_PID:-}" ]; then kill "$PAREC_PID" 2>/dev/null || true; fi
  kill "$PULSE_PID" 2>/dev/null || true
  wait "$PULSE_PID" 2>/dev/null || true
  rm -rf "$RUN_DIR"
}
trap stop_pulse EXIT
for _ in $(seq 100); do
  pactl list short sinks 2>/dev/null | grep -q vsink && break
  sleep 0.05
done
pactl set-default-sink vsink
