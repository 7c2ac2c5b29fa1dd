/*
 * Drives the game setup dialog, template 154, from opening state to result. It opens on the
 * globals RefMatch and Prefs; OK returns 1 with the chosen match in GameSetup and the table
 * sliders in Prefs, while Cancel returns 0 and keeps the stored table. A match under way brings up
 * a second dialog, 148, before OK goes through. As all of this state is global, the fixture resets
 * it before each test.
 */
#include "dialog_fixture.h"

#include "app/messages.h"
#include "app/prefs.h"
#include "physics/params.h"
#include "referee/match_state.h"
#include "ui/dlg_game_setup.h"

#include <array>

namespace {

constexpr int32_t kAnotherPlayer = 1012, kComputerPlayer = 1014, kPracticeAlone = 1064, kNineBall = 1018, kRaceEdit = 1020, kPointsEdit = 1021;
constexpr int32_t kAmateur = 1103, kPro = 1104, kChamp = 1105, kSpeed = 1108, kNote = 1201;
// The order is speed, rail speed, pocket size, cushion cut, which is not the order of the ids. It
// must match TablePresetSliders and the Prefs fields, as the arrays are compared element by
// element.
constexpr int32_t kSliders[] = {1108, 1111, 1109, 1110};

class GameSetupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    RefInitDefaults();
    // Without this flag OK would ask about cancelling the match, and the tests that script only
    // dialog 154 would meet a dialog they do not expect.
    RefMatch.game.flags = kRefFlagBreak;  // at the start of a match: nothing to cancel
    PrefSetDefaults();
    GameSetup = {};
    TableConditions = TableConditionsState{};
    PhysParamsAmateur();
  }
  static std::array<int32_t, 4> Sliders(DlgWindow* d) {
    std::array<int32_t, 4> values{};
    for (size_t i = 0; i < 4; ++i) values[i] = DlgTrackGetPos(d, kSliders[i]);
    return values;
  }
};

TEST_F(GameSetupTest, EachOfferedPlayModeStartsNineBallWithTheRaceTyped) {
  for (const auto& [radio, mode] : {std::pair{kAnotherPlayer, kRefTwoPlayers},
                                    {kComputerPlayer, kRefVsComputer},
                                    {kPracticeAlone, kRefPracticeAlone}}) {
    DlgHostInstall();
    // With no referee none of the three offered modes is checked, so OK stays disabled until the
    // radio is clicked.
    RefMatch.playMode = kRefNoReferee;
    DlgHostExpect(154, [radio = radio](DlgWindow* d) {
      EXPECT_FALSE(DlgIsEnabled(d, IDOK)) << "no play mode chosen yet";
      for (int32_t off : {1013, 1015, 1022}) EXPECT_FALSE(DlgIsEnabled(d, off)) << off;
      for (int32_t game : {1018, 1016, 1019, 1029, 1028}) EXPECT_TRUE(DlgIsEnabled(d, game)) << game;
      EXPECT_FALSE(DlgIsEnabled(d, 1021));
      DlgInputClick(d, radio);
      DlgInputClick(d, kNineBall);
      // The leading space is part of the test: the edit shows its own numbers padded like this,
      // and 7 must still be read.
      DlgInputType(d, kRaceEdit, " 7");
      DlgInputClick(d, IDOK);
    });
    EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1);
    EXPECT_EQ(GameSetup.playMode, static_cast<uint32_t>(mode));
    EXPECT_EQ(GameSetup.gameType, static_cast<uint32_t>(kRefNineBall));
    EXPECT_EQ(GameSetup.race, 7u);
  }
}

TEST_F(GameSetupTest, EachGameRadioStartsItsGameAndOnlyStraightPoolReadsItsPoints) {
  struct Case {
    int32_t radio;
    RefGameType type;
    RefEightBallRules rules;
  };
  // Radios 1029, 1017, 1023 and 1024 all start eight ball and differ only in the rules. The other
  // games are expected to report kRefRulesBca.
  const Case cases[] = {{1016, kRefStraightPool, kRefRulesBca}, {1019, kRefRotation, kRefRulesBca},
                        {1027, kRefThreeBall, kRefRulesBca},    {1025, kRefSixBall, kRefRulesBca},
                        {1026, kRefTenBall, kRefRulesBca},      {1029, kRefEightBall, kRefRulesApa},
                        {1017, kRefEightBall, kRefRulesBca},    {1023, kRefEightBall, kRefRulesBar},
                        {1024, kRefEightBall, kRefRulesPub},    {1032, kRefBankPool, kRefRulesBca},
                        {1028, kRefOnePocket, kRefRulesBca},    {kNineBall, kRefNineBall, kRefRulesBca}};
  for (const Case& c : cases) {
    DlgHostInstall();
    // Straight pool runs first and leaves 125 points behind. Without the reset that value could
    // show up in the later cases, which expect 0.
    GameSetup = {};
    DlgHostExpect(154, [&c](DlgWindow* d) {
      DlgInputClick(d, kAnotherPlayer);
      DlgInputClick(d, c.radio);
      EXPECT_EQ(DlgIsEnabled(d, kPointsEdit), c.type == kRefStraightPool) << c.radio;
      if (c.type == kRefStraightPool) DlgInputType(d, kPointsEdit, "125");
      DlgInputClick(d, IDOK);
    });
    ASSERT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1) << c.radio;
    EXPECT_EQ(GameSetup.gameType, static_cast<uint32_t>(c.type)) << c.radio;
    EXPECT_EQ(GameSetup.eightBallRules, static_cast<uint32_t>(c.rules)) << c.radio;
    EXPECT_EQ(GameSetup.pointsTarget, c.type == kRefStraightPool ? 125u : 0u) << c.radio;
  }
}

TEST_F(GameSetupTest, TheDialogOpensOnTheMatchsGameAndRules) {
  RefMatch.playMode = kRefTwoPlayers;
  RefMatch.gameType = kRefEightBall;
  RefMatch.eightBallRules = kRefRulesPub;
  DlgHostExpect(154, [](DlgWindow* d) {
    // Both the game and its rules pick the radio: 1024 is eight ball under the pub rules, and
    // 1017, the same game under other rules, must stay clear.
    EXPECT_TRUE(DlgIsChecked(d, 1024));
    EXPECT_FALSE(DlgIsChecked(d, 1017));
    EXPECT_FALSE(DlgIsChecked(d, kNineBall));
    DlgInputClick(d, IDCANCEL);
  });
  EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 0);
}

TEST_F(GameSetupTest, ParsingTheGamesPerMatch) {
  struct Case {
    const char* text;
    int16_t value;
  };
  // Leading spaces are skipped and reading stops at the first character that is not a digit, so "
  // 12x" gives 12 and "x" gives 0. Larger numbers stop at 32767, the top of int16_t, where a plain
  // cast of 40000 would turn negative.
  for (const Case& c : {Case{"12", 12}, {"  12x", 12}, {"x", 0}, {"", 0}, {"0", 0}, {"007", 7}, {"40000", 32767},
                        {"9999999", 32767}})
    EXPECT_EQ(DlgParseNumber(c.text), c.value) << c.text;
}

TEST_F(GameSetupTest, ARaceOfNothingBecomesOneWhenTheEditIsLeft) {
  RefMatch.playMode = kRefTwoPlayers;
  RefMatch.game.race = 3;
  for (const char* typed : {"0", "abc"}) {
    DlgHostInstall();
    DlgHostExpect(154, [typed](DlgWindow* d) {
      EXPECT_EQ(DlgGetText(d, kRaceEdit), " 3");
      EXPECT_TRUE(DlgIsChecked(d, kAnotherPlayer));
      DlgInputType(d, kRaceEdit, typed);
      // Moving the focus away is what corrects the edit. Both "0" and "abc" read as 0 and become 1
      // on screen before the dialog is accepted, so the user sees the race that will be played.
      DlgInputFocus(d, kNineBall);
      EXPECT_EQ(DlgGetText(d, kRaceEdit), "1");
      DlgInputEnter(d);
    });
    EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1);
    EXPECT_EQ(GameSetup.race, 1u);
  }
}

TEST_F(GameSetupTest, PresetsSetTheSlidersAndAMovedSliderMakesTheTableCustom) {
  const PhysParams before = TableConditions.params;
  DlgHostExpect(154, [](DlgWindow* d) {
    EXPECT_TRUE(DlgIsChecked(d, kAmateur));
    // Preset 0 is amateur, 1 is pro and 2 is champ. The note control is enabled only while the
    // sliders are off a preset, so it serves as the custom mark.
    EXPECT_EQ(Sliders(d), TablePresetSliders(0));
    EXPECT_FALSE(DlgIsEnabled(d, kNote));
    DlgInputClick(d, kChamp);
    EXPECT_EQ(Sliders(d), TablePresetSliders(2));
    EXPECT_NE(TablePresetSliders(2), TablePresetSliders(0));
    DlgInputSlide(d, kSpeed, 1234);
    EXPECT_TRUE(DlgIsEnabled(d, kNote));
    DlgInputClick(d, kPro);
    EXPECT_FALSE(DlgIsEnabled(d, kNote)) << "a preset clears the custom mark";
    // Moved once more after the pro preset, so the table ends as pro with a speed of 1234. The
    // checks below rely on this: choice 3 for custom, the typed speed, and element 1 of preset 1
    // for the untouched rail speed.
    DlgInputSlide(d, kSpeed, 1234);
    DlgInputClick(d, kPracticeAlone);
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1);
  EXPECT_EQ(Prefs.tableChoice, 3u);
  EXPECT_EQ(Prefs.tableSpeed, 1234u);
  EXPECT_EQ(Prefs.tableRailSpeed, static_cast<uint32_t>(TablePresetSliders(1)[1]));
  EXPECT_EQ(TableConditions.params.rollDecel, before.rollDecel) << "the game thread applies the table, not the dialog";
}

TEST_F(GameSetupTest, ACustomTableOpensAsStoredAndCancelKeepsIt) {
  // Choice 3 makes the dialog take the four stored values instead of a preset. They are all
  // different so that a swapped slider would show.
  Prefs.tableChoice = 3;
  Prefs.tableSpeed = 111;
  Prefs.tableRailSpeed = 222;
  Prefs.tablePocketSize = 333;
  Prefs.tableCushionCut = 444;
  DlgHostExpect(154, [](DlgWindow* d) {
    EXPECT_EQ(Sliders(d), (std::array<int32_t, 4>{111, 222, 333, 444}));
    EXPECT_TRUE(DlgIsEnabled(d, kNote));
    EXPECT_TRUE(DlgIsChecked(d, kAmateur)) << "the rail class of an amateur cushion";
    // The preset moves the sliders on screen, and Escape must then leave the stored choice and
    // speed as they were.
    DlgInputClick(d, kChamp);
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 0);
  EXPECT_EQ(Prefs.tableChoice, 3u);
  EXPECT_EQ(Prefs.tableSpeed, 111u);
  // Posted empties the queue, so it is read once and kept. The whole visit, preset click and
  // cancel together, may send just one message.
  const auto posted = harness.Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, GM_TABLE_OPTIONS);
}

TEST_F(GameSetupTest, AMatchUnderWayIsOnlyCancelledWhenTheUserSaysSo) {
  RefMatch.playMode = kRefTwoPlayers;
  RefMatch.game.flags = 0;  // mid-rack
  DlgHostExpect(154, [](DlgWindow* d) { DlgInputClick(d, IDOK); });
  // Refusing here returns to the setup dialog, which is still open with its choices, so OK can be
  // pressed again and the question answered the other way.
  DlgHostExpect(148, [](DlgWindow* d) { DlgInputClick(d, IDCANCEL); });
  DlgHostExpect(154, [](DlgWindow* d) {
    EXPECT_FALSE(d->ended);
    DlgInputClick(d, IDOK);
  });
  DlgHostExpect(148, [](DlgWindow* d) { DlgInputClick(d, IDOK); });
  EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1);
  EXPECT_EQ(GameSetup.playMode, static_cast<uint32_t>(kRefTwoPlayers));

  // At a match's start nothing is asked.
  DlgHostInstall();
  RefMatch.game.flags = kRefFlagBreak;
  DlgHostExpect(154, [](DlgWindow* d) { DlgInputClick(d, IDOK); });
  EXPECT_EQ(DlgRunModal(154, DlgGameSetupProc, 0), 1);
  // A fresh install starts the list of shown dialogs over, so a single 154 proves that the
  // question never came up.
  EXPECT_EQ(DlgHost.shown, (std::vector<uint16_t>{154}));
}

}  // namespace
