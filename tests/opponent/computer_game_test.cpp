// Two computer players at the table: each turn thought out step by step, its shot struck for real through the
// cue strike and shot control, and judged by the referee, from the break to the end of the game.
#include "opponent/turn.h"

#include "app/game_loop.h"
#include "app/shell.h"
#include "display/sound_events.h"
#include "opponent/computer_turn.h"
#include "opponent/roster.h"
#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "physics/clock.h"
#include "physics/impact_sounds.h"
#include "physics/rand.h"
#include "physics/shot_control.h"
#include "physics/shot_runner.h"
#include "platform/headless/fake_time.h"
#include "platform/message_queue.h"
#include "referee/match_commands.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "ui/dlg_call_shot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
COProfile Player(const char* name, uint32_t skill, double aim) {
  COProfile p;
  p.name = name;
  p.skillCode = skill;
  p.aim = {-aim, aim};
  p.english = {-0.03, 0.03};
  p.draw = p.follow = {-0.03, 0.03};
  p.butt = {0.0, 0.01};
  p.velocity = 0.04;
  p.elevationWeight = 1.0;
  p.shortWeight = p.mediumWeight = p.longWeight = 1.0;
  p.englishWeight = p.drawWeight = p.followWeight = p.reverseEnglish = p.highVelocity = 1.0;
  p.combo = p.bank = p.kick = 1.0;
  p.state = 0.5;
  p.choke = 0.2;
  p.distraction = 0.2;
  return p;
}

class ComputerGameTest : public ::testing::Test {
 public:
  void SetUp() override {
    ShotResetPhysics();
    PhysShot = PhysShotState{};
    PhysSound = PhysSoundState{};
    PhysShotBusy = false;
    FrameClock = FrameClockState{};
    FakeTimeSetMs(50000);
    ClockReset();
    SndEventsInit();
    AppShellReset();
    RefMatch = RefereeMatch{};
    RefShot = RefShotState{};
    Random = RandomState{};
    COStack = COStackState{};
    COSearch = COSearchState{};
    callsShown = 0;
    profiles = {Player("Vera", kCOSkillChampion, 0.002), Player("Otto", kCOSkillB, 0.004)};
    CORoster.profiles = profiles.data();
    CORoster.count = 2;
  }
  void TearDown() override {
    ClockSetCallback(nullptr);
    FrameClock = FrameClockState{};
    PhysShot = PhysShotState{};
    CORoster = CORosterState{};
    COSearch = COSearchState{};
    COStack = COStackState{};
    RefMatch = RefereeMatch{};
    RefShot = RefShotState{};
    Random = RandomState{};
    AppShellReset();
    GameLoopReset();
    COTurn.callShotWait = 0;
  }

  // Thinks until the turn has a result, taking down a called shot's display as its deadline would; 0 when no
  // result came.
  static int Think() {
    COThink(kCOThinkBegin);
    for (int step = 0; step < 20000; ++step) {
      if (int result = COThink(kCOThinkStep)) return result;
      if (COTurn.callShotWait && GameLoop.timedCallShotOpen) {
        ++callsShown;
        DlgCloseCallShot();
      }
    }
    COThink(kCOThinkFinish);
    return 0;
  }

  // The kept stroke struck for real and shown to rest, then judged.
  static void Strike(const COShotParams& s) {
    RefSaveSnapshot();
    RefResetShotState();
    COStrokeToCue(s);
    ASSERT_EQ(PhysShotControl(kShotPlay), 0);
    for (int pass = 0; pass < 100000 && PhysShot.mode != kShotIdle; ++pass) {
      FakeTimeAdvanceMs(10);
      ClockUpdate();
      if (PhysShot.mode == kShotPlay) PhysShotSimulate();
      if (PhysShot.mode != kShotIdle) PhysShotPlayback();
    }
    ASSERT_EQ(PhysShot.mode, kShotIdle) << "the shot did not come to rest";
    RefEvaluateShot();
  }

  std::vector<COProfile> profiles;
  static inline int callsShown = 0;
};

// From the rack of a fresh match to the end of its first game, the generator seeded; the shots played and the
// balls they potted.
void PlayGame(RefGameType type, uint32_t seed, int bound, int& shots, int& pots) {
  RefMatch = RefereeMatch{};
  RefMatch.gameType = type;
  RefSetPlayMode(kRefVsComputer);
  RefMatch.bothComputers = 1;
  RefMatch.computerPlayers = {1, 2};
  RefRackForGameType(type);
  Random.state = seed;
  shots = pots = 0;
  for (; shots < bound && RefMatch.game.message != kRefMsgGameOver; ++shots) {
    const int result = ComputerGameTest::Think();
    ASSERT_NE(result, 0) << "shot " << shots << ": the turn never finished";
    ASSERT_TRUE(COStack.records.empty());
    ASSERT_EQ(COThinking.thinking, 0u);
    if (result == 2) {
      // The push out was passed back: the game message the referee posted does that.
      QueueClear(AppShell.gameQueue);
      RefPassTurn();
      continue;
    }
    ASSERT_EQ(result, 1);
    ComputerGameTest::Strike(COSearch.params);
    for (int b = 1; b < kBallCount; ++b) pots += RefShot.outcome.pockets[b] != kRefNone;
  }
}

TEST_F(ComputerGameTest, TwoComputersFinishSeededGames) {
  const int bound = 150;
  struct Case {
    RefGameType type;
    uint32_t seed;
  };
  const Case cases[] = {{kRefNineBall, 20261219u}, {kRefNineBall, 20261220u}, {kRefNineBall, 20261237u},
                        {kRefNineBall, 20261241u}, {kRefThreeBall, 7u},         {kRefThreeBall, 10u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game type " << c.type << " seed " << c.seed);
    int shots = 0, pots = 0;
    PlayGame(c.type, c.seed, bound, shots, pots);
    if (HasFatalFailure()) return;
    EXPECT_EQ(RefMatch.game.message, kRefMsgGameOver);
    EXPECT_LT(shots, bound);
    EXPECT_EQ(RefMatch.game.games[0] + RefMatch.game.games[1], 1);
    EXPECT_GT(pots, 0);
  }
}
// Straight Pool against the computer: its call is shown until the display's deadline, and the call the referee
// judges is the one shown.
TEST_F(ComputerGameTest, TheComputersAnnouncedCallIsTheOneJudged) {
  RefMatch.gameType = kRefStraightPool;
  RefSetPlayMode(kRefVsComputer);
  RefMatch.computerPlayers = {1, 0};
  RefMatch.game.player = 1;
  for (TableBall& b : TableBalls) b.state = kBallOffTable;
  const auto put = [](int b, double x, double z) {
    TableBalls[b].pos = Vec3{x, 0.0, z};
    TableBalls[b].state = kBallStopped;
  };
  put(0, 6.0, 10.0);
  put(1, 14.0, 30.0);
  put(2, -12.0, -20.0);
  put(3, -15.0, 25.0);
  const int result = Think();
  ASSERT_EQ(result, 1);
  EXPECT_EQ(callsShown, 1);
  const COShotCandidate kept = COSearch.kept;
  EXPECT_EQ(DlgCallShot.ball, kept.objectBall);
  EXPECT_EQ(DlgCallShot.pocket, kept.pocket);
  Strike(COSearch.params);
  EXPECT_EQ(RefShot.outcome.pockets[kept.objectBall], kept.pocket);
  EXPECT_EQ(RefMatch.game.scores[1], 1);
  EXPECT_EQ(RefMatch.game.player, 1);
}
}  // namespace
