#include "opponent/candidates.h"

#include "opponent/roster.h"
#include "referee/match_state.h"

uint32_t COGeneratePass(int32_t&) { return 0; }

std::array<COGenerator, 10> COGenerators = {nullptr,        COGeneratePass, COGeneratePass, COGeneratePass,
                                            COGeneratePass, COGeneratePass, COGeneratePass, COGeneratePass,
                                            nullptr,        COGeneratePass};

namespace {
// The ideas a player may not use with the ball in hand.
constexpr uint32_t kCOBallInHandMask = 0x7F56;
}  // namespace

uint32_t COGenerateCandidates(int32_t& passCounter) {
  COProfile* profile = CORoster.current;
  const uint32_t skill = profile ? profile->skillCode : 0;
  if (profile && (RefMatch.game.flags & (kRefFlagBallInHand | kRefFlagBehindHeadString))) {
    profile->skillCode &= ~kCOBallInHandMask;
  }
  const auto type = static_cast<size_t>(RefMatch.gameType);
  const COGenerator generator = type < COGenerators.size() ? COGenerators[type] : nullptr;
  uint32_t result = generator ? generator(passCounter) : 0;
  if (profile) profile->skillCode = skill;
  if (RefMatch.gameType != kRefStraightPool && RefMatch.gameType != kRefEightBall) result = 1;
  return result;
}
