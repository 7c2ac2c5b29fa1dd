#!/usr/bin/env bash
# Starts the real program on a virtual X server, logs a new player on, sets up a game of 9-Ball, takes a shot with
# the mouse stroke, quits through the File menu and checks that the program ended cleanly. Usage: smoke.sh <program>
set -u
name="smoke test"
. "$(dirname "$0")/session.sh"

start_program "$1"
log_on_new_player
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
exit_program
[ -s "$work/data/zandrel2/players.sts" ] || fail "the player file was not saved"
echo "smoke test passed: a new player logged on, a game of 9-Ball set up and a shot played, exit through the menu, player file saved, clean end"
