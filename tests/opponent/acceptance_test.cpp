// The acceptance bars by game type and pass: at, just above and just below each bar, the passes at the ends of
// each table, and ball in hand.
#include "opponent/acceptance.h"

#include "opponent/shot_search.h"
#include "referee/match_state.h"

#include <gtest/gtest.h>

namespace {
// One row of the table: the inputs COAcceptBest works from and the result expected. The rows are
// filled by position, so the order of the fields matters.
struct Case {
  RefGameType game;
  int32_t pass;
  double best;
  bool ballInHand;
  // Passed straight to COAcceptBest. It can decide the result: nine-ball on pass 5 with 1.2 is
  // accepted for 0 and refused for 1.
  uint32_t generatorResult;
  int accepted;
};

class AcceptanceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The score, game type and flags reach COAcceptBest through these globals, so they are put
    // back for later tests.
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
  }
};

TEST_F(AcceptanceTest, BarsByGameTypeAndPass) {
  // A score must be above its bar: straight pool on pass 1 refuses 1.0 and takes 1.0000001. The
  // last pass of a table takes anything, even -5.0 on pass 97, while pass 98 refuses 5.0. Ball in
  // hand ends eight-ball sooner: pass 15 then refuses 5.0, but without it takes 0.8.
  const Case cases[] = {
      {kRefStraightPool, 1, 1.0, false, 1, 0},
      {kRefStraightPool, 1, 1.0000001, false, 1, 1},
      {kRefStraightPool, 8, 1.0000001, false, 1, 1},
      {kRefStraightPool, 9, 0.6, false, 1, 1},
      {kRefStraightPool, 24, 0.6, false, 1, 1},
      {kRefStraightPool, 25, 0.6, false, 1, 0},  // the bar rises again at 25-28
      {kRefStraightPool, 29, 0.3, false, 1, 1},
      {kRefStraightPool, 37, 0.3, false, 1, 0},  // and at 37-51
      {kRefStraightPool, 66, 0.1, false, 1, 0},
      {kRefStraightPool, 67, 0.1, false, 1, 1},
      {kRefStraightPool, 96, 0.001, false, 1, 0},
      {kRefStraightPool, 97, 0.0, false, 1, 1},
      {kRefStraightPool, 97, -5.0, false, 1, 1},
      {kRefStraightPool, 0, 5.0, false, 1, 0},
      {kRefStraightPool, 98, 5.0, false, 1, 0},
      {kRefEightBall, 1, 2.0, false, 1, 0},
      {kRefEightBall, 14, 2.1, true, 1, 1},
      {kRefEightBall, 15, 5.0, true, 1, 0},
      {kRefEightBall, 15, 0.8, false, 1, 1},
      {kRefEightBall, 56, 0.0011, false, 1, 1},
      {kRefEightBall, 57, 0.0, false, 1, 1},
      {kRefEightBall, 57, 0.0, true, 1, 0},
      {kRefEightBall, 58, 5.0, false, 1, 0},
      {kRefEightBall, 0, 5.0, false, 1, 0},
      {kRefNineBall, 0, 2.0, false, 1, 0},
      {kRefNineBall, 0, 2.01, false, 1, 1},
      {kRefNineBall, 5, 1.2, false, 0, 1},
      {kRefNineBall, 5, 1.2, false, 1, 0},
      {kRefRotation, 6, 1.6, true, 1, 1},
      {kRefTenBall, 7, 0.8, true, 1, 0},
      {kRefSixBall, 7, 0.8, false, 1, 1},
      {kRefThreeBall, 12, 0.001, false, 1, 0},
      {kRefNineBall, 13, 0.0, false, 1, 1},
      {kRefNineBall, 14, 5.0, false, 1, 0},
      {kRefNineBall, -1, 5.0, false, 1, 0},
      {kRefBankPool, 0, 0.05, false, 1, 0},
      {kRefBankPool, 0, 0.06, false, 1, 1},
      {kRefBankPool, 2, 0.002, false, 1, 1},
      {kRefBankPool, 3, 0.0, false, 1, 1},
      {kRefBankPool, 4, 5.0, false, 1, 0},
      {kRefPractice, 1, 100.0, false, 1, 0},
      {kRefOnePocket, 1, 100.0, false, 1, 0},
      {kRefFourBallDemo, 1, 100.0, false, 1, 0},
      {kRefSharkSkins, 1, 100.0, false, 1, 0},
  };
  for (const Case& c : cases) {
    RefMatch.gameType = c.game;
    // Assigns the whole word, so ball in hand from one row does not carry over to the next.
    RefMatch.game.flags = c.ballInHand ? kRefFlagBallInHand : 0;
    COSearch.bestScore = c.best;
    EXPECT_EQ(COAcceptBest(c.pass, c.generatorResult), c.accepted)
        << "game " << c.game << " pass " << c.pass << " best " << c.best << " in hand " << c.ballInHand;
  }
}
}  // namespace
