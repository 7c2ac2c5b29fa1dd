#!/usr/bin/env bash
# Starts the real program on a virtual X server, logs a new player on and plays the "Cue Ball Control" technique
# movie from the Videos menu; the Video Controller then pauses it, steps it and stops it, and closing the controller
# returns to the game. Each step is checked in the trace and on the screen. Usage: movie_smoke.sh <program> [shots]
# (shots: a folder that keeps screenshots, with ImageMagick). Skipped (exit 77) where Xvfb or xdotool is missing.
set -u
program=$1
shots=${2:-}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "movie smoke test skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb=
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server keeps its screen in a file (XWD), which the checks read.
mkdir "$work/screen"
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work/screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work
export ZANDREL_TRACE=1 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
"$program" >"$work/log" 2>&1 &
pid=$!

count() { grep -ac "$1" "$work/log"; }
wait_for() {  # text, tenths of a second, the number of times it must have been traced (1)
  for _ in $(seq "$2"); do
    [ "$(count "$1")" -ge "${3:-1}" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
fail() {
  echo "movie smoke test failed: $1"
  echo "--- program output (last lines) ---"
  grep -av 'DoTheBlit\|Dest Rect\|srcRect' "$work/log" | tail -40
  exit 1
}

wait_for "dialog 181 shown" 300 || fail "the logon dialog did not appear"
window=$(xdotool search --sync --name "Zandrel 2" | head -n1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus --sync "$window" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$window")"
point() { xdotool mousemove $((X + $1 - 10)) $((Y + $2)); sleep 0.1; xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2; }
click() { point "$1" "$2"; xdotool click 1; sleep 0.4; }
# A big-endian word of the screen file's header.
word() { od -An -tu1 -N4 -j"$1" "$work/screen/Xvfb_screen0" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
# The rows of the movie's picture in the middle of the window, as a checksum.
picture() {
  local pixels=$(($(word 0) + $(word 76) * 12)) line=$(word 48)
  dd if="$work/screen/Xvfb_screen0" iflag=skip_bytes,count_bytes bs="$line" skip=$((pixels + (Y + 140) * line)) \
    count=$((240 * line)) 2>/dev/null |
    md5sum
}
keep() {
  [ -n "$shots" ] && command -v convert >/dev/null || return 0
  mkdir -p "$shots" && convert "xwd:$work/screen/Xvfb_screen0" -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$shots/$1.png"
}

sleep 0.3
click 448 210           # New User
click 353 215           # its name field
xdotool type --delay 40 Smoke
sleep 0.2
click 261 274           # OK: the new player is logged on
wait_for 'Logged on: "Smoke"' 50 || fail "the new player was not logged on"
xdotool key Escape      # the game hands control to the menus
sleep 0.5
xdotool key alt+v       # Videos
sleep 0.4
click 250 51            # Techniques
click 450 69            # Cue Ball Control
wait_for "movie opened: horizs.rvf" 50 || fail "the Videos menu did not open the technique movie"
wait_for "movie sound playing" 50 || fail "the movie's sound did not start"
sleep 1
keep 1-playing
a=$(picture a); sleep 0.4; b=$(picture b)
[ "$a" != "$b" ] || fail "the movie's picture does not move"

click 355 428           # Pause
wait_for "video command 4" 20 || fail "Pause did not reach the movie"
sleep 0.4
c=$(picture c); sleep 0.6; d=$(picture d)
[ "$c" = "$d" ] || fail "the movie goes on while paused"
keep 2-paused
click 355 428           # Pause again: two frames on, still paused
wait_for "video command 4" 20 2 || fail "the second Pause did not reach the movie"
sleep 0.4
e=$(picture e); sleep 0.6; f=$(picture f)
[ "$e" != "$d" ] || fail "the second Pause did not step the movie"
[ "$e" = "$f" ] || fail "the movie goes on after the step"
keep 3-stepped
click 140 428           # Play: on again
wait_for "video command 1" 20 || fail "Play did not reach the movie"
sleep 0.6
g=$(picture g)
[ "$g" != "$f" ] || fail "Play did not resume the movie"
click 427 428           # Stop
wait_for "video command 0" 20 || fail "Stop did not reach the movie"
sleep 0.4
h=$(picture h); sleep 0.6; i=$(picture i)
[ "$h" = "$i" ] || fail "the movie goes on after Stop"
keep 4-stopped
xdotool key Escape      # closes the controller: the movie mode ends and the game comes back
wait_for "video command 6" 20 || fail "closing the controller did not end the movie"
sleep 1
j=$(picture j)
[ "$j" != "$i" ] || fail "the game's picture did not come back"
keep 5-game

# The game takes its input back once the movie mode has ended; Esc then hands control to the menus.
menus=$(count WM_ENTERMENULOOP)
for _ in $(seq 5); do
  xdotool key Escape
  sleep 0.6
  xdotool key alt+f
  wait_for WM_ENTERMENULOOP 10 $((menus + 1)) && break
done
sleep 0.3
xdotool key x           # File, Exit
wait_for "dialog 159 shown" 50 || fail "Exit did not ask for confirmation"
sleep 0.3
xdotool key Return
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool key space 2>/dev/null
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then fail "the program did not end"; fi
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "movie smoke test passed: the Videos menu played a technique movie with its sound; Pause held it, a second" \
  "Pause stepped it, Play resumed it, Stop held it, and closing the controller returned to the game"
