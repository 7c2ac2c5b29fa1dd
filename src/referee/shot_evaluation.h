// The verdict after every shot: the dispatcher by game type and the steps that every evaluator shares.
#pragma once

#include <cstdint>

// The referee's entry once the balls of a shot have stopped.
void RefEvaluateShot();
// The shot satisfies the call (a break, and a shot without a call, always do).
bool RefCalledShotMade();
// railBalls and railObjectBalls of the shot outcome.
void RefCountRailBalls();
// Any ball, the cue ball included, left the table over a rail.
bool RefAnyBallOffTable();

// Shared steps of the evaluators (p the shooter).
// player := 1 - player, and a new inning for the incoming player.
void RefChangeShooter();
// At a break: no fouls in a row; a match already decided starts afresh.
void RefBreakReset();
// The game goes to winner with the given reason: message 1, the winner's games, the rating update.
void RefAwardGame(int winner, uint8_t reason);
// In a game against the computer player 0 shoots next once the winner has reached the race.
void RefPlayerZeroAfterMatch(int winner);
// Three fouls in a row by the shooter lose the game: the opponent gets it, a new rack of the type, the
// opponent to shoot.
void RefThreeFoulLoss(int type);
// The shooter's illegal break leaves a decision to the incoming player unless computers decide it.
bool RefIllegalBreakDecisionWanted();
