#!/usr/bin/env bash
# Starts the real program on a virtual X server, logs a new player on, sets up a game of 9-Ball, takes a shot with
# the mouse stroke, quits through the File menu and checks that the program ended cleanly. Usage: smoke.sh <program>
set -u
. "$(dirname "$0")/session.sh"

start_session "$1"
log_on_new_player Smoke
from=$(mark)
menu f n                # File, New Game
dialog_up 154 "$from"
xdotool key Return      # 9-Ball, practice: the default button starts it
sleep 2                 # the camera flies to the cue ball
from=$(mark)
stroke
wait_for "Balls stopped" 300 "$from" || fail "the shot was not played"
speed=$(stroke_speed "$from")
[ "${speed:-0}" -ge 20 ] || fail "the stroke gave the shot no speed (${speed:-none})"
sleep 2                 # the shot is judged and the next turn begins
exit_cleanly
[ -s "$work/data/zandrel2/players.sts" ] || fail "the player file was not saved"
echo "smoke test passed: a new player logged on, a game of 9-Ball set up and a shot played, exit through the menu, player file saved, clean end"
