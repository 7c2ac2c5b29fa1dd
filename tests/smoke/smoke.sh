#!/usr/bin/env bash
# Starts the real program on a virtual X server, logs a new player on, sets up a game of 9-Ball, takes a shot with
# the mouse stroke, quits through the File menu and checks that the program ended cleanly. Usage: smoke.sh <program>
set -u
program=$1
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "smoke test skipped: $tool is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb=
pid=
cleanup() {
  if [ -n "$pid" ]; then  # a program that fails to end on the signal must not outlive its X server
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work
export ZANDREL_TRACE=1 SDL_AUDIODRIVER=dummy
# The X libraries keep what they allocate until the process ends; only the program's own faults count here.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
"$program" >"$work/log" 2>&1 &
pid=$!

wait_for() {  # text, tenths of a second
  for _ in $(seq "$2"); do
    grep -aq "$1" "$work/log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
fail() {
  echo "smoke test failed: $1"
  echo "--- program output (last lines) ---"
  grep -av 'DoTheBlit\|Dest Rect\|srcRect' "$work/log" | tail -40
  exit 1
}

wait_for "dialog 181 shown" 300 || fail "the logon dialog did not appear"
window=$(xdotool search --sync --name "Zandrel 2" | head -n1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus --sync "$window" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$window")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
sleep 0.3
click 448 210           # New User
click 353 215           # its name field
xdotool type --delay 40 Smoke
sleep 0.2
click 261 274           # OK: the new player is logged on
wait_for 'Logged on: "Smoke"' 50 || fail "the new player was not logged on"
xdotool key Escape      # the game hands control to the menus
sleep 0.5
xdotool key alt+f
sleep 0.3
xdotool key n           # File, New Game
wait_for "dialog 154 shown" 50 || fail "New Game did not open the game set-up"
sleep 0.3
xdotool key Return      # 9-Ball, practice: the default button starts it
sleep 2                 # the camera flies to the cue ball
xdotool keydown s       # the stroke: the cue drawn back, then pushed through
sleep 0.3
for _ in $(seq 8); do xdotool mousemove_relative -- 0 8; sleep 0.03; done
sleep 0.2
for _ in $(seq 6); do xdotool mousemove_relative -- 0 -25; sleep 0.01; done
sleep 0.1
xdotool keyup s
wait_for "Balls stopped" 300 || fail "the shot was not played"
sleep 2                 # the shot is judged and the next turn begins
xdotool key Escape
sleep 0.5
xdotool key alt+f
sleep 0.3
xdotool key x           # File, Exit
wait_for "dialog 159 shown" 50 || fail "Exit did not ask for confirmation"
sleep 0.3
xdotool key Return      # yes, exit
for _ in $(seq 100); do   # the exit screen ends on a key
  kill -0 "$pid" 2>/dev/null || break
  xdotool key space 2>/dev/null
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then fail "the program did not end"; fi
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -aq "WM_USER_TERM received" "$work/log" || fail "the game thread did not end through its normal shutdown"
[ -s "$work/data/zandrel2/players.sts" ] || fail "the player file was not saved"
echo "smoke test passed: a new player logged on, a game of 9-Ball set up and a shot played, exit through the menu, player file saved, clean end"
