#include "app/menu_predicates.h"

#include "app/match_link.h"
#include "app/prefs.h"
#include "support/shell_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The columns of the table below, in order.
struct Column {
  char code;
  uint32_t (*predicate)();
};
const Column kColumns[] = {
    {'N', AppCanNewGame},     {'Q', AppCanQuitMatch},    {'T', AppCanChangeTurn},     {'C', AppCanCallShot},
    {'M', AppCanMiscall},     {'P', AppCanPushOut},      {'S', AppCanCalledSafety},   {'D', AppCanDrawGame},
    {'L', AppCanSpotLowestBall}, {'R', AppCanResignGame}, {'B', AppCanSpotPocketBalls}, {'G', AppCanReturnToGame},
};

// A rotation match with the cue ball in hand behind the head string, the referee allowing everything.
AppMatchView Match(uint16_t playMode, uint32_t shooter) {
  AppMatchView m;
  m.playMode = playMode;
  m.shooter = shooter;
  m.gameType = 4;
  m.ruleFlags = 0x04;
  m.mustCallShot = m.canMiscall = m.canPushOut = m.canCallSafety = m.lowestBallInKitchen = true;
  return m;
}

struct Row {
  const char* label;
  AppMatchView match;
  const char* expected;  // one 0 or 1 per column: N Q T C M P S D L R B G
};

AppMatchView With(AppMatchView m, void (*change)(AppMatchView&)) {
  change(m);
  return m;
}

TEST(MenuPredicates, AnswerByPlayModeShooterAndFlags) {
  const Row rows[] = {
      {"two players", Match(1, 0), "111111111100"},
      {"two players, second shooter", Match(1, 1), "111111111100"},
      {"push out declared greys Change Turn", With(Match(1, 0), [](AppMatchView& m) { m.ruleFlags |= 0x10; }),
       "110111111100"},
      {"the computer shoots: only Resign of the match commands", Match(2, 1), "110000000100"},
      {"against the computer, own turn", Match(2, 0), "111111111100"},
      {"remote, own shot moving: every R command waits",
       With(Match(3, 0), [](AppMatchView& m) { m.shotBusy = true; }), "100000000000"},
      {"remote, own turn", Match(3, 0), "111111111100"},
      {"remote player to shoot", Match(3, 1), "100000000000"},
      {"no referee", With(Match(0, 0), [](AppMatchView& m) {
         m.mustCallShot = m.canMiscall = m.canPushOut = m.canCallSafety = m.lowestBallInKitchen = false;
       }), "100000000010"},
      {"practice, second shooter", Match(4, 1), "111111111100"},
      {"trick shot tried", With(Match(1, 0), [](AppMatchView& m) { m.tryShot = true; }), "000000000001"},
      {"tournament", With(Match(1, 0), [](AppMatchView& m) { m.tournamentActive = true; }), "111111101100"},
      {"not rotation", With(Match(1, 0), [](AppMatchView& m) { m.gameType = 9; }), "111111110100"},
      {"no ball in hand", With(Match(1, 0), [](AppMatchView& m) { m.ruleFlags = 0; }), "111111110100"},
      {"lowest ball not in the kitchen",
       With(Match(1, 0), [](AppMatchView& m) { m.lowestBallInKitchen = false; }), "111111110100"},
      {"each call-shot command asks its own referee answer", With(Match(1, 0), [](AppMatchView& m) {
         m.mustCallShot = false;
         m.canPushOut = false;
       }), "111010111100"},
      {"the shot moving outside remote play changes nothing",
       With(Match(2, 0), [](AppMatchView& m) { m.shotBusy = true; }), "111111111100"},
  };
  for (const Row& row : rows) {
    AppMatchStandIn = row.match;
    std::string answers;
    for (const Column& c : kColumns) answers += static_cast<char>('0' + c.predicate());
    EXPECT_EQ(answers, row.expected) << row.label << " (columns NQTCMPSDLRBG)";
  }
}

TEST(MenuPredicates, CommandsThatDoNothingHereAreAlwaysGrey) {
  for (const AppMatchView& m : {Match(1, 0), Match(0, 0), With(Match(1, 0), [](AppMatchView& v) { v.tryShot = true; })}) {
    AppMatchStandIn = m;
    for (auto* predicate : {AppCanLoadGame, AppCanSaveGame, AppCanTournamentSetup, AppCanDemo, AppCanKibitzShot,
                            AppCanReturnToVideo, AppCanPlayVideos, AppCanTournamentDrawSheet})
      EXPECT_EQ(predicate(), 0u);
  }
}

TEST(MenuPredicates, TheAdversaryViewIsSetOnlyWhenChosen) {
  ResetShellWorld();
  for (uint8_t choice : {0, 1, 2}) {
    PrefOptions o;
    o.adversaryView = choice;
    PrefSetOptions(o);
    EXPECT_EQ(AppCanSetAdversaryView(), choice == 2 ? 1u : 0u);
  }
}

TEST(MenuPredicates, ChangeNothing) {
  AppMatchStandIn = Match(3, 0);
  AppMatchStandIn.shotBusy = true;
  const AppMatchView before = AppMatchStandIn;
  for (const Column& c : kColumns) c.predicate();
  EXPECT_EQ(AppMatchStandIn.shotBusy, before.shotBusy);
  EXPECT_EQ(AppMatchStandIn.ruleFlags, before.ruleFlags);
  EXPECT_EQ(AppMatchStandIn.shooter, before.shooter);
}

}  // namespace
