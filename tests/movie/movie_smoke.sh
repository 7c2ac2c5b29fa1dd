#!/usr/bin/env bash
# Starts the real program on a virtual X server, logs a new player on and plays the "Cue Ball Control" technique
# movie from the Videos menu; the Video Controller then pauses it, steps it and stops it, and closing the controller
# returns to the game. Each step is checked in the trace and on the screen. Usage: movie_smoke.sh <program> [shots]
# (shots: a folder that keeps screenshots, with ImageMagick). Skipped (exit 77) where Xvfb or xdotool is missing.
set -u
name="movie smoke test"
shots=${2:-}
. "$(dirname "$0")/../smoke/session.sh"

start_program "$1"
point() { xdotool mousemove $((X + $1 - 10)) $((Y + $2)); sleep 0.1; xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.2; }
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

log_on_new_player
xdotool key Escape      # the game hands control to the menus
sleep 0.5
xdotool key alt+v       # Videos
sleep 0.4
point 250 51; click 250 51  # Techniques
point 450 69; click 450 69  # Cue Ball Control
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

exit_program
echo "movie smoke test passed: the Videos menu played a technique movie with its sound; Pause held it, a second" \
  "Pause stepped it, Play resumed it, Stop held it, and closing the controller returned to the game"
