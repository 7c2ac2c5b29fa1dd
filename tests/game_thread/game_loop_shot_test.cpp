#include "app/game_loop.h"
#include "app/shell.h"
#include "play/play_fixture.h"

namespace {

// A shot played through the game loop itself, from scripted keys and mouse motion on the headless clock.
class GameLoopShotTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    AppShellReset();
    GameLoopReset();
    GameLoop.playState = state;
    GameInitialised = 1;
  }
  void TearDown() override {
    GameInitialised = 0;
    GameLoopReset();
    PlayTest::TearDown();
  }
  void LoopPass(uint32_t ms = 16) {
    FakeTimeAdvanceMs(ms);
    GameMainLoopPass();
  }
};

TEST_F(GameLoopShotTest, ABreakIsPlayedAndJudgedAndTheNextTurnBegins) {
  for (int i = 0; i < 400 && GameLoop.playState != PS_AIM; ++i) LoopPass();
  ASSERT_EQ(GameLoop.playState, PS_AIM);
  const auto before = Positions();
  // Hold S, draw the cue back, then push it through the ball.
  Key(play_keys::kS, true);
  LoopPass();
  LoopPass();
  for (int i = 0; i < 4; ++i) {
    Move(0, 6);
    LoopPass();
  }
  for (int pass = 0; pass < 200 && GameLoop.playState == PS_STROKE; ++pass) {
    for (int r = 0; r < 4; ++r) {
      Move(0, -14);
      FakeTimeAdvanceMs(4);
    }
    LoopPass(0);
  }
  Key(play_keys::kS, false);
  ASSERT_EQ(GameLoop.playState, PS_BALLS_MOVING);
  for (int i = 0; i < 5000 && (PhysShot.mode != kShotIdle || GameLoop.endOfShotPending ||
                               PlayControl.endOfShotStep != 4); ++i)
    LoopPass();
  EXPECT_FALSE(PhysShotBusy);
  EXPECT_NE(Positions()[0].x, before[0].x);  // the cue ball went somewhere
  EXPECT_EQ(RefShot.outcome.firstBall, 1);    // the break was judged: the cue ball met the 1 first
  EXPECT_EQ(GameLoop.playState, PS_AIM_ENTER);
}

}  // namespace
