# Sourced by the desktop end-to-end tests after pulse-server.sh: starts a private X server
# (Xvfb), points the program's folders into $RUN_DIR and offers helpers to find windows and to
# bring `vortel SONG` up to its idle main window. Everything is stopped on exit.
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

# A private X server; it tells its display number through a file.
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$RUN_DIR/display" 2>"$RUN_DIR/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 200); do [ -s "$RUN_DIR/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$RUN_DIR/display")"
export VORTEL_HOME="$RUN_DIR/home" XDG_CONFIG_HOME="$RUN_DIR/config"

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
gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  echo "window \"$1\" stays open" >&2
  return 1
}
geometry() { xdotool getwindowgeometry --shell "$1"; }

# start_vortel SONG: starts the program (VORTEL_PID), clicks the splash once it rests, closes
# the song's read-only information and leaves the main window's id in $main.
start_vortel() {
  "$build/src/app/vortel" "$1" 2>"$RUN_DIR/vortel.log" &
  VORTEL_PID=$!
  local splash previous= current
  splash=$(window '^Vortel$' 450)
  while :; do
    current=$(geometry "$splash" | grep '^Y=')
    [ "$current" = "$previous" ] && break
    previous=$current
    sleep 0.1
  done
  eval "$(geometry "$splash")"
  xdotool mousemove $((X + 225)) $((Y + 175)) click 1
  main=$(window '^Vortel$' 784)
  local info
  info=$(window '^Song info$' 296)
  xdotool windowfocus --sync "$info" key Return
  gone '^Song info$'
}
