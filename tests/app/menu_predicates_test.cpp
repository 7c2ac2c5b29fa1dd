/*
 * Builds a match position, asks twelve menu predicates whether their command is available, and
 * compares the answers with a row of digits. Match sets up a common straight-pool position, the
 * row's change function alters it, and the predicates in kColumns are then called in order, each
 * adding one digit. The position lives in globals such as RefMatch and TableBalls, so Match has to
 * come before the change. The other tests cover commands that stay grey, the adversary view, and
 * that asking leaves the match as it was.
 */
#include "app/menu_predicates.h"

#include "app/match_link.h"
#include "movie/movie_driver.h"
#include "app/prefs.h"
#include "physics/balls.h"
#include "physics/motion.h"
#include "referee/match_state.h"
#include "referee/ball_masks.h"
#include "referee/shot_recorder.h"
#include "support/shell_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The columns of the table below, in order.
struct Column {
  char code;
  uint32_t (*predicate)();
};
// The order gives each digit of Row::expected its meaning; moving an entry would shift every
// expected string.
const Column kColumns[] = {
    {'N', AppCanNewGame},     {'Q', AppCanQuitMatch},    {'T', AppCanChangeTurn},     {'C', AppCanCallShot},
    {'M', AppCanMiscall},     {'P', AppCanPushOut},      {'S', AppCanCalledSafety},   {'D', AppCanDrawGame},
    {'L', AppCanSpotLowestBall}, {'R', AppCanResignGame}, {'B', AppCanSpotPocketBalls}, {'G', AppCanReturnToGame},
};

// A straight-pool shot just made: no break next, ball in hand behind the head string, the score above the
// shot start's, the 1 lying behind the head string. The referee then asks for a call and allows Miscall and
// Called Safety.
void Match(uint16_t playMode, int8_t shooter) {
  ResetShellWorld();
  RefMatch.gameType = kRefStraightPool;
  RefSetPlayMode(static_cast<RefPlayMode>(playMode));
  RefMatch.game.player = shooter;
  RefMatch.game.flags = kRefFlagBehindHeadString;
  RefMatch.game.scores = {1, 0};
  TableBalls[0].pos = Vec3{0.0, 0.0, -33.0};
  TableBalls[1].pos = Vec3{0.0, 0.0, -30.0};
  TableBalls[0].state = TableBalls[1].state = kBallStopped;
}

struct Row {
  const char* label;
  uint16_t playMode;
  int8_t shooter;
  // A plain function pointer, so the lambdas in the rows cannot capture anything and work on the
  // globals.
  void (*change)();
  const char* expected;  // one 0 or 1 per column: N Q T C M P S D L R B G
};

// Serves the rows that keep Match's position, so that the loops can call change without a null
// test.
void Unchanged() {}

TEST(MenuPredicates, AnswerByPlayModeShooterAndFlags) {
  // Reading the first row, 111110110100: N, Q, T, C and M are 1, P is 0, S and D are 1, L is 0, R
  // is 1, B and G are 0.
  const Row rows[] = {
      {"two players", 1, 0, Unchanged, "111110110100"},
      {"two players, second shooter", 1, 1, Unchanged, "111110110100"},
      {"push out declared greys Change Turn", 1, 0, [] { RefMatch.game.flags |= 0x10; }, "110110110100"},
      {"the computer shoots: only Resign of the match commands", 2, 1, Unchanged, "110000000100"},
      {"against the computer, own turn", 2, 0, Unchanged, "111110110100"},
      {"remote, own shot moving: every R command waits", 3, 0, [] { PhysShotBusy = true; }, "100000000000"},
      {"remote, own turn", 3, 0, Unchanged, "111110110100"},
      {"remote player to shoot", 3, 1, Unchanged, "100000000000"},
      {"no referee", 0, 0, Unchanged, "100000000010"},
      {"practice, second shooter", 4, 1, Unchanged, "111110110100"},
      {"trick shot tried", 1, 0, [] { Movie.tryShot = true; }, "000000000001"},
      {"tournament", 1, 0, [] { RefMatch.tournamentActive = true; }, "111110100100"},
      {"the shot moving outside remote play changes nothing", 2, 0, [] { PhysShotBusy = true; }, "111110110100"},
      {"a break next: no called safety", 1, 0, [] { RefMatch.game.flags = kRefFlagsBreakInKitchen; },
       "111110010100"},
      {"nothing scored: no miscall", 1, 0, [] { RefMatch.game.scores = {}; }, "111100110100"},
      {"rotation with the lowest ball in the kitchen", 1, 0, [] { RefMatch.gameType = kRefRotation; },
       "111000011100"},
      {"rotation without ball in hand", 1, 0,
       [] {
         RefMatch.gameType = kRefRotation;
         // Clears the head string flag that Match set; against the row above, only the L digit
         // drops to 0.
         RefMatch.game.flags = 0;
       },
       "111000010100"},
      {"rotation, the lowest ball beyond the head string", 1, 0,
       [] {
         RefMatch.gameType = kRefRotation;
         // The flag stays, but ball 1 now lies outside the kitchen, which is enough to make L 0.
         TableBalls[1].pos.z = 0.0;
       },
       "111000010100"},
      {"9-ball after the break: push out", 1, 0,
       [] {
         RefMatch.gameType = kRefNineBall;
         // Assigned rather than or-ed, so the head string flag from Match is gone as well.
         RefMatch.game.flags = kRefFlagPushOutAllowed;
       },
       "111001010100"},
  };
  for (const Row& row : rows) {
    Match(row.playMode, row.shooter);
    row.change();
    std::string answers;
    for (const Column& c : kColumns) answers += static_cast<char>('0' + c.predicate());
    EXPECT_EQ(answers, row.expected) << row.label << " (columns NQTCMPSDLRBG)";
  }
}

TEST(MenuPredicates, CommandsThatDoNothingHereAreAlwaysGrey) {
  // The expected string is empty because this test uses only the play mode, the shooter and the
  // change.
  for (const Row& row : {Row{"two players", 1, 0, Unchanged, ""}, Row{"no referee", 0, 0, Unchanged, ""},
                         Row{"trick shot", 1, 0, [] { Movie.tryShot = true; }, ""}}) {
    Match(row.playMode, row.shooter);
    row.change();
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
  // The lowest ball went down during the shot: asking about the kitchen must not move the shot's lowest ball.
  Match(3, 0);
  RefMatch.gameType = kRefRotation;
  PhysShotBusy = true;
  // The record still names ball 1, although it is off the table and ball 2 is now the lowest. A
  // predicate that refreshed the record while looking would turn this into 2.
  RefShot.outcome.lowestBall = 1;
  TableBalls[1].state = kBallOffTable;
  TableBalls[2].state = kBallStopped;
  TableBalls[2].pos = Vec3{0.0, 0.0, -30.0};
  const RefGameState before = RefMatch.game;
  const auto balls = TableBalls;
  // Asked twice, because in remote play a moving shot greys the match commands; the second pass
  // asks them again with the shot at rest.
  for (const Column& c : kColumns) c.predicate();
  PhysShotBusy = false;
  for (const Column& c : kColumns) c.predicate();
  EXPECT_EQ(RefShot.outcome.lowestBall, 1);
  EXPECT_EQ(RefMatch.game.flags, before.flags);
  EXPECT_EQ(RefMatch.game.player, before.player);
  EXPECT_EQ(RefMatch.game.scores, before.scores);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(TableBalls[n].state, balls[n].state);
}

}  // namespace
