#!/usr/bin/env bash
# A game of 9-Ball against the computer in the real program: Game Setup's Computer Player, the strongest opponent
# chosen, then the person shoots whenever it is their turn until the computer has taken shots of its own and the
# turn is the person's again.
# Usage: versus.sh <program>
set -u
. "$(dirname "$0")/session.sh"

start_session "$1"
log_on_new_player Versus
from=$(mark)
menu f n                # File, New Game
dialog_up 154 "$from"
click 44 126            # Computer Player
xdotool key Return
sleep 1.5
click 220 228           # the last of the six listed, the strongest
click 324 351           # OK
sleep 2
computer_shots() { grep -ac "Computer shot" "$work/log"; }
# Ends on the person's turn with the balls at rest, once the computer has shot twice.
for turn in $(seq 20); do
  before=$(computer_shots)
  sleep 5                 # the computer thinks and shoots, or the person is to shoot
  [ "$(computer_shots)" -gt "$before" ] && continue
  [ "$(computer_shots)" -ge 2 ] && break
  from=$(mark)
  stroke 15
  wait_for "Balls stopped" 300 "$from" || fail "the person's shot was not played"
done
[ "$(computer_shots)" -ge 2 ] || fail "the computer did not take its turns"
screenshot versus
grep -aq "Error C.O." "$work/log" && fail "the computer's turn went wrong"
exit_cleanly
echo "versus test passed: Computer Player set up, an opponent chosen, the computer took $(computer_shots) shots, clean end"
