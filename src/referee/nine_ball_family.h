// 9-ball, 10-ball, 6-ball and 3-ball: lowest ball first, any ball counts, the money ball (3-ball: the last
// ball) wins, fouls give ball in hand anywhere, three fouls lose, push out after the break.
#pragma once

void RefEvalNineBall();
void RefEvalTenBall();
void RefEvalSixBall();
void RefEvalThreeBall();
