#!/usr/bin/env bash
# Starts the real program on a virtual X server, logs a new player on and plays the "Cue Ball Control" technique
# movie from the Videos menu; the Video Controller then pauses it, steps it and stops it, and closing the controller
# returns to the game. Each step is checked in the trace and on the screen. Usage: movie_smoke.sh <program>
# (ZANDREL_WRITE_IMAGES=dir keeps screenshots there). Skipped (exit 77) where Xvfb or xdotool is missing.
set -u
. "$(dirname "$0")/../smoke/session.sh"

# Submenus open on the pointer moving over their item.
hover_click() {
  xdotool mousemove $((X + $1 - 10)) $((Y + $2))
  sleep 0.1
  click "$1" "$2"
}
# A big-endian word of the screen file's header.
word() { od -An -tu1 -N4 -j"$1" "$work/screen/Xvfb_screen0" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
# The rows of the movie's picture in the middle of the window, as a checksum.
picture() {
  local pixels=$(($(word 0) + $(word 76) * 12)) line=$(word 48)
  dd if="$work/screen/Xvfb_screen0" iflag=skip_bytes,count_bytes bs="$line" skip=$((pixels + (Y + 140) * line)) \
    count=$((240 * line)) 2>/dev/null | md5sum
}
# Clicks a Video Controller button and waits for its command to reach the movie.
press() {  # x, code, what
  local from=$(mark)
  click "$1" 428
  wait_for "video command $2" 20 "$from" || fail "$3 did not reach the movie"
  sleep 0.4
}

start_session "$1"
log_on_new_player Smoke
xdotool key Escape      # the game hands control to the menus
sleep 0.5
xdotool key alt+v       # Videos
sleep 0.4
hover_click 250 51      # Techniques
hover_click 450 69      # Cue Ball Control
wait_for "movie opened: horizs.rvf" 50 || fail "the Videos menu did not open the technique movie"
wait_for "movie sound playing" 50 || fail "the movie's sound did not start"
sleep 1
screenshot movie-playing
a=$(picture); sleep 0.4; b=$(picture)
[ "$a" != "$b" ] || fail "the movie's picture does not move"

press 355 4 Pause
c=$(picture); sleep 0.6; d=$(picture)
[ "$c" = "$d" ] || fail "the movie goes on while paused"
screenshot movie-paused
press 355 4 "The second Pause"  # two frames on, still paused
e=$(picture); sleep 0.6; f=$(picture)
[ "$e" != "$d" ] || fail "the second Pause did not step the movie"
[ "$e" = "$f" ] || fail "the movie goes on after the step"
press 140 1 Play
sleep 0.2
g=$(picture)
[ "$g" != "$f" ] || fail "Play did not resume the movie"
press 427 0 Stop
h=$(picture); sleep 0.6; i=$(picture)
[ "$h" = "$i" ] || fail "the movie goes on after Stop"
screenshot movie-stopped
from=$(mark)
xdotool key Escape      # closes the controller: the movie mode ends and the game comes back
wait_for "video command 6" 20 "$from" || fail "closing the controller did not end the movie"
wait_for "movie mode ended" 50 "$from" || fail "the movie mode did not end"
wait_for "play state 4$" 100 "$from" || fail "the game did not come back after the movie"
sleep 0.5
j=$(picture)
[ "$j" != "$i" ] || fail "the game's picture did not come back"
screenshot movie-game-again

exit_cleanly
echo "movie smoke test passed: the Videos menu played a technique movie with its sound; Pause held it, a second" \
  "Pause stepped it, Play resumed it, Stop held it, and closing the controller returned to the game"
