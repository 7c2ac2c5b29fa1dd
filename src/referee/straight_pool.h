// Straight pool: a point per called ball, a point off per foul, two for a bad break and fifteen more for the
// third foul in a row; the fourteen pocketed balls are racked again around the one left.
#pragma once

void RefEvalStraightPool();
// A foul by the shooter: the count of fouls in a row, the third-foul penalty, ball in hand after a scratch.
void RefStraightPoolFoul();
// The last shot is undone but for its balls, whose pocketed ones are spotted; the turn passes.
void RefMiscallStraightPool();
