// 8-ball under its four rule sets (BCA, Bar, Pub, APA): open table and groups, the 8 after the own group,
// what each set calls a foul and what a foul gives the opponent.
#pragma once

void RefEvalEightBall();
// Sets the shot's reason and foul flag.
void RefEightBallFoulCheck();
// The shooter was on the 8 when the shot began: no ball of the own group (open table: of either group) is on
// the table, and none was pocketed or left the table on this shot.
bool RefGroupCleared();
// The shooter and the groups go back to the shot start, the balls stay where they are; the turn passes.
void RefMiscallEightBall();
