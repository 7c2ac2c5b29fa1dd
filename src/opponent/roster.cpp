/*
 * Ties the computer players' profiles to their player database records, picks the profile for a
 * match, and swaps the real table into TableBalls while a search runs on trial positions.
 * COShowRealState and CORestoreThinkState form a pair that shares the save stack.
 */
#include "opponent/roster.h"

#include "opponent/save_stack.h"
#include "physics/rand.h"
#include "physics/trace.h"
#include "referee/match_state.h"
#include "ui/player_db.h"

CORosterState CORoster;
COThinkingState COThinking;

namespace {
constexpr int32_t kComputerKind = 1;
}  // namespace

int32_t CODefaultRating(uint32_t skillCode) {
  switch (skillCode) {
    case kCOSkillChampion:
      return 1975;
    case kCOSkillA:
      return 1850;
    case kCOSkillB:
      return 1725;
    case kCOSkillC:
      return 1600;
    case kCOSkillD:
      return 1475;
    default:
      return 1350;
  }
}

bool COHasClass(uint32_t skillCode, uint32_t classCode) { return (skillCode & classCode) == classCode; }

void CORosterRatings() {
  for (uint32_t i = 0; i < CORoster.count; ++i) {
    COProfile& p = CORoster.profiles[i];
    int32_t id = PlayerDbFindByName(p.name);
    if (id < 0) {
      id = PlayerDbFindOrAdd(p.name, kComputerKind);
      if (id < 0) {
        DebugTrace(0, "computer player %u: its name cannot be stored", i + 1);
        // The profile keeps its previous playerId, and the remaining profiles are still handled.
        continue;
      }
      const int32_t rating = CODefaultRating(p.skillCode);
      PlayerDbEdit(id, [&](PlayerRecord& r) {
        for (PlayerGameStats& g : r.games) g.rating = rating;
      });
    }
    p.playerId = static_cast<uint32_t>(id);
  }
}

bool COSelectPlayer() {
  const uint32_t n = RefMatch.computerPlayers[0];
  if (n < 1 || n > CORoster.count) {
    CORoster.current = nullptr;
    return false;
  }
  CORoster.current = &CORoster.profiles[n - 1];
  CORoster.current->state = RandFloat();
  return true;
}

int COShowRealState() {
  if (!COThinking.thinking) return 0;
  const COTableBallsSave* real = COStackAt<COTableBallsSave>(COThinking.realTableDepth);
  if (!real) {
    DebugTrace(0, "Error C.O. stack holds no real table at %zu", COThinking.realTableDepth);
    return 0;
  }
  // Copied before the push, so nothing reads through the pointer once the stack has changed.
  const COTableBallsSave shown = *real;
  // Saves the trial position for CORestoreThinkState to bring back.
  if (!COStackPush(TableBalls)) return 0;
  TableBalls = shown;
  return 1;
}

// The pop does not check that a swap took place, so call this only after COShowRealState returned
// 1.
void CORestoreThinkState() {
  if (COThinking.thinking) COStackPop(TableBalls);
}
