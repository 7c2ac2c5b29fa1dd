// Table-driven shots: a table and a recorded outcome in, the verdict out.
#pragma once

#include "referee_fixture.h"

#include <optional>
#include <vector>

struct Scenario {
  const char* name;
  RefGameType type;
  uint8_t flags;           // rule flags at the shot start
  std::vector<int> table;  // object balls on the table at the start (the cue ball too)
  int first = 0;           // first ball hit
  std::vector<int> rails{};
  std::vector<int> pots{};
  std::vector<int> offs{};
  bool scratch = false;
  bool firstPastHead = false;
  int foulsBefore = 0;
  // The verdict. The shooter is player 0.
  int player = 0;
  uint8_t message = 0;
  uint8_t reason = 0;
  uint8_t flagsAfter = 0;
  int fouls = 0;  // the shooter's
  std::array<int16_t, 2> games{};
  int decision = 0;            // posted, 0 none
  std::vector<int> backOn{};   // balls of the shot that are on the table again
  std::vector<int> staysOff{};
  // The called-shot and ball-count games.
  std::vector<std::array<int, 2>> potsIn{};  // ball, pocket
  int calledBall = kRefNone;
  int calledPocket = kRefNone;
  RefEightBallRules rules = kRefRulesBca;
  int8_t groupBefore = 0;
  int8_t group = 0;
  bool railFirst = false;  // the cue ball touched a cushion before any ball
  int bankBall = 0;
  std::array<int16_t, 2> scoresBefore{};
  std::optional<std::array<int16_t, 2>> scores{};
  std::array<uint16_t, 2> madeBefore{};
  std::optional<std::array<uint16_t, 2>> made{};
  std::array<uint8_t, 2> owedBefore{};
  std::optional<std::array<uint8_t, 2>> owed{};
  std::optional<uint16_t> respot{};
};

class ScenarioTest : public RefereeTest {
 protected:
  static void Play(const Scenario& s, RefPlayMode mode = kRefTwoPlayers) {
    Fresh();
    Match(s.type, mode);
    SetTable({});
    for (int n : s.table) PutOnGrid(n);
    RefMatch.eightBallRules = s.rules;
    RefGameState& g = RefMatch.game;
    g.fouls[0] = static_cast<int16_t>(s.foulsBefore);
    g.group = s.groupBefore;
    g.scores = s.scoresBefore;
    g.madeMask = s.madeBefore;
    g.owedBalls = s.owedBefore;
    g.calledBall = static_cast<uint8_t>(s.calledBall);
    g.calledPocket = static_cast<uint8_t>(s.calledPocket);
    if (s.type == kRefOnePocket) g.chosenPocket = {2, 3};
    StartShot(s.flags);
    Hit(s.first, {});
    if (s.first != 0) RefShot.outcome.firstContactZ = TableBalls[s.first].pos.z;
    RefShot.outcome.cueHitNonBallFirst = s.railFirst;
    RefShot.outcome.bankBall = static_cast<uint8_t>(s.bankBall);
    for (auto [n, pocket] : s.potsIn) Pot(n, pocket);
    for (int n : s.rails) RefShot.outcome.rails[n] = 1;
    for (int n : s.pots) Pot(n);
    for (int n : s.offs) Off(n);
    if (s.scratch) Scratch();
    RefShot.outcome.firstPastHead = s.firstPastHead;
    RefEvaluateShot();
  }

  static void Check(const Scenario& s) {
    SCOPED_TRACE(s.name);
    const RefGameState& g = RefMatch.game;
    EXPECT_EQ(g.player, s.player);
    EXPECT_EQ(g.message, s.message);
    EXPECT_EQ(g.reason, s.reason);
    EXPECT_EQ(g.flags, s.flagsAfter);
    EXPECT_EQ(g.games, s.games);
    EXPECT_EQ(g.group, s.group);
    if (s.scores) {
      EXPECT_EQ(g.scores, *s.scores);
    }
    if (s.made) {
      EXPECT_EQ(g.madeMask, *s.made);
    }
    if (s.owed) {
      EXPECT_EQ(g.owedBalls, *s.owed);
    }
    if (s.respot) {
      EXPECT_EQ(g.respotMask, *s.respot);
    }
    if (g.message != kRefMsgGameOver) {
      EXPECT_EQ(g.fouls[0], s.fouls);
    }
    std::vector<int> posted;
    if (s.decision) posted.push_back(s.decision);
    EXPECT_EQ(PostedCommands(), posted);
    for (int n : s.backOn) EXPECT_TRUE(OnTable(n)) << "ball " << n << " should be back";
    for (int n : s.staysOff) EXPECT_FALSE(OnTable(n)) << "ball " << n << " should stay off";
  }

  static void PlayAll(const std::vector<Scenario>& table) {
    for (const Scenario& s : table) {
      Play(s);
      Check(s);
    }
  }
};
