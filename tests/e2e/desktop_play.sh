#!/usr/bin/env bash
# End-to-end: the desktop program in a private X server (Xvfb) with a private PulseAudio server.
# Starts `vortel SONG`, dismisses the splash and the song's information, switches to sequencer
# mode, presses Space, records a few seconds from the server's monitor and checks them against
# vortel-render --stereo; then makes a change, quits through the File menu and answers the save
# question with Yes: the program must end, save the song and write its settings. Started again,
# a change is autosaved and the program killed: the copy it leaves opens.
# Usage: desktop_play.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pulse-server.sh"
source "$here/desktop-session.sh"
export VORTEL_STARTUP_TIMES=1

# A demo song when the build has them, else the test song.
demo=$(ls "$build"/data/Songs/*.vt 2>/dev/null | head -n1 || true)
song="$RUN_DIR/song.vt"
if [ -n "$demo" ]; then cp "$demo" "$song"; else "$build/tests/e2e/make_test_song" "$song"; fi
cp "$song" "$RUN_DIR/original.vt"
"$build/src/cli/vortel-render" --stereo --quiet "$song" "$RUN_DIR/render.wav"

parec --raw --format=s16le --rate=44100 --channels=2 -d vsink.monitor >"$RUN_DIR/capture.raw" &
PAREC_PID=$!
start_vortel "$song"

# Sequencer mode (the loop button), then Space plays from the first measure.
eval "$(geometry "$main")"
menu=$((HEIGHT - 350))
xdotool mousemove $((X + 545 + 18)) $((Y + menu + 100 + 181 + 12)) click 1
xdotool windowfocus --sync "$main" key space
sleep 4.5
xdotool key space
sleep 0.5
kill -INT "$PAREC_PID"
wait "$PAREC_PID" 2>/dev/null || true
PAREC_PID=
"$build/tests/e2e/compare_capture" "$RUN_DIR/capture.raw" "$RUN_DIR/render.wav" 3

# A change (Insert adds a measure), then File > Quit and Yes to the save question.
xdotool key Insert
xdotool key alt+f
sleep 0.3
xdotool key q
question=$(window '^Warning$' '[0-9]*')
xdotool windowfocus --sync "$question" key y
for _ in $(seq 200); do kill -0 "$VORTEL_PID" 2>/dev/null || break; sleep 0.05; done
status=0
wait "$VORTEL_PID" || status=$?
VORTEL_PID=
[ "$status" -eq 0 ] || { echo "vortel ended with status $status" >&2; exit 1; }
grep -q '^TimesUsed=1$' "$XDG_CONFIG_HOME/vortel/Vortel.ini" || { echo "settings not written" >&2; exit 1; }
if cmp -s "$song" "$RUN_DIR/original.vt"; then
  echo "the song was not saved" >&2
  exit 1
fi
[ ! -e "$VORTEL_HOME/recovery.vt" ] || { echo "a clean quit left the recovery copy" >&2; exit 1; }
grep '^start-up' "$RUN_DIR/vortel.log" || true

# Autosave and a crash: a change, the copy the autosave writes (every 0.3 s here), kill -9. The
# copy left in the program folder is a whole song.
export VORTEL_AUTOSAVE_MS=300
start_vortel "$song"
xdotool windowfocus --sync "$main" key Insert
for _ in $(seq 100); do [ -s "$VORTEL_HOME/recovery.vt" ] && break; sleep 0.05; done
sleep 0.4
kill -KILL "$VORTEL_PID"
wait "$VORTEL_PID" 2>/dev/null || true
VORTEL_PID=
"$build/src/cli/vortel-render" --quiet "$VORTEL_HOME/recovery.vt" "$RUN_DIR/recovered.wav" ||
  { echo "the recovery copy left by a crash does not open" >&2; exit 1; }
echo "desktop program: played, quit and saved as asked; the autosaved copy survived a kill -9"
