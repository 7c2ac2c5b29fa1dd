#!/usr/bin/env bash
# Plays the game as a new user would, on a virtual X server with real input: logs a new player on, sets up
# 9-Ball, takes the cue ball in hand, breaks and plays on with the mouse stroke, undoes a shot and replays one,
# changes a preference, switches to full screen and back from the display-mode menu, remaps a key and uses it,
# watches a movie and quits. Every step is checked in the program's trace; with ZANDREL_WRITE_IMAGES=dir the screen is kept at
# each step as dir/<step>.png. Usage: play_through.sh <program>
set -u
. "$(dirname "$0")/session.sh"

step() { echo "play through: $1"; }

# A shot with the mouse stroke; the balls stop and the next turn begins with the aim.
shoot() {
  local from
  from=$(mark)
  stroke "$1"
  wait_for "Balls stopped" 300 "$from" || fail "$2: the shot was not played"
  wait_for "play state 4$" 100 "$from" || fail "$2: no aim after the shot"
  screenshot "$2"
}

start_session "$1"
step "log on a new player"
log_on_new_player Newcomer

step "set up 9-Ball"
from=$(mark)
menu f n
dialog_up 154 "$from"
xdotool key Return      # 9-Ball, practice by myself: the default button starts it
wait_for "dialog 154 closed: 1" 20 "$from" || fail "the game set-up did not start the game"
wait_for "play state 4$" 100 "$from" || fail "the rack was not set up for aiming"
screenshot rack

step "take the cue ball in hand"
from=$(mark)
xdotool keydown m
wait_for "play state 21$" 50 "$from" || fail "Move Mode gave no ball in hand"
for _ in $(seq 10); do xdotool mousemove_relative -- 6 0; sleep 0.03; done
screenshot ball_in_hand
xdotool keyup m
wait_for "play state 4$" 50 "$from" || fail "letting go of Move Mode did not return to the aim"

step "break, then a second shot"
shoot 25 break
shoot 20 second_shot

step "replay the last shot"
from=$(mark)
xdotool key r
wait_for "play state 15$" 100 "$from" || fail "Replay did not replay"
wait_for "play state 4$" 300 "$from" || fail "the replay did not end in the aim"

step "undo the last shot"
from=$(mark)
xdotool key u
wait_for "play state 13$" 100 "$from" || fail "Undo did not take the shot back"
wait_for "play state 4$" 300 "$from" || fail "the take-back did not end in the aim"
screenshot undone

step "change a preference"
from=$(mark)
menu p g
dialog_up 294 "$from"
click 113 153           # Graphics: Background
screenshot preferences
click 320 375           # OK
wait_for "dialog 294 closed: 1" 20 "$from" || fail "OK did not close the preferences"
wait_for "GM_PREFERENCES: setting prefs" 50 "$from" || fail "the preferences were not applied"

step "full screen and back from the display-mode menu"
from=$(mark)
xdotool key Escape; sleep 0.5
xdotool key alt+d; sleep 0.5
click 363 71            # 640x480 16 bpp
wait_for "Full Screen Mode 640x480 at 16 bpp" 50 "$from" || fail "the display-mode menu did not go full screen"
sleep 1
refresh_geometry
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] || fail "full screen is ${WIDTH}x$HEIGHT, not the desktop"
screenshot full_screen
xdotool windowfocus "$window" 2>/dev/null
from=$(mark)
xdotool key Escape; sleep 0.5
xdotool key alt+d; sleep 0.5
click 363 34            # Desktop Window
wait_for "DesktopWindowMode" 50 "$from" || fail "the display-mode menu did not go back to the window"
sleep 1
refresh_geometry
[ "$WIDTH" -eq 640 ] || fail "back in a window it is ${WIDTH}x$HEIGHT"
screenshot windowed
xdotool windowfocus "$window" 2>/dev/null

step "remap Undo to J, play a shot and take it back with J"
from=$(mark)
menu p k
dialog_up 178 "$from"
xdotool mousemove $((X + 150)) $((Y + 219)) click --repeat 2 --delay 80 1   # Undo - U: Modify Key Map
sleep 0.5
xdotool key j
wait_for "Remapper:  Received user keystroke" 20 "$from" || fail "the remapper did not take the key"
screenshot remap
click 344 320           # Modify Key Map: OK (a key pressed now would be the new key)
click 383 413           # Remappable functions: OK, back to the table
wait_for "dialog 178 closed: 1" 20 "$from" || fail "the key map was not kept"
sleep 0.5
shoot 20 third_shot     # a shot to take back: the one before was taken back already
from=$(mark)
xdotool key j
wait_for "play state 13$" 100 "$from" || fail "J does not undo after the remap"
wait_for "play state 4$" 300 "$from" || fail "the take-back by J did not end in the aim"

step "watch a movie"
from=$(mark)
xdotool key Escape; sleep 0.5
click 234 10            # Videos
click 260 50            # Techniques
click 450 50            # Vertical Lines
wait_for "movie 40153: started" 50 "$from" || fail "the movie did not start"
sleep 3
screenshot movie
xdotool key Escape      # closes the Video Controller: back to the game
wait_for "movie mode ended" 50 "$from" || fail "the movie mode did not end"
wait_for "play state 4$" 100 "$from" || fail "the game did not come back after the movie"

step "quit"
exit_cleanly
prefs=$work/config/zandrel2/preferences
grep -q '"Background" = binary:01000000' "$prefs" || fail "the changed preference was not saved"
# The window's place is kept as the windowed one, not the full screen's.
read -r left top right bottom < <(sed -n 's/^"Window Rect" = string:"\(.*\)"$/\1/p' "$prefs")
[ $((right - left)) -eq 640 ] && [ $((bottom - top)) -eq 480 ] || fail "the window was kept as $left $top $right $bottom"
[ -s "$work/data/zandrel2/players.sts" ] || fail "the player file was not saved"
echo "play-through test passed"
