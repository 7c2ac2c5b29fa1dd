// The play-state machine: its stack, take-back and replay, momentary modes, parked commands and the states that
// messages set.
#include "play_fixture.h"

#include "app/shell.h"
#include "display/chat.h"
#include "play/keyboard.h"
#include "referee/match_commands.h"

namespace {

using namespace play_keys;

class PlayControlTest : public PlayTest {
 protected:
  // Aims at the apex ball and plays a firm stroke; returns with the balls rolling.
  void Shoot() {
    UntilAim();
    AimAt(std::atan2(TableBalls[1].pos.x - TableBalls[0].pos.x, TableBalls[1].pos.z - TableBalls[0].pos.z));
    Stroke(3.0);
    ASSERT_EQ(state, PS_BALLS_MOVING);
  }
};

TEST_F(PlayControlTest, StackOperations) {
  for (uint32_t i = 0; i < kPlayStackCapacity; ++i) PlayStatePush(PS_AIM);
  EXPECT_EQ(PlayStatePush(PS_VIEW), kPlayStackCapacity);  // a full stack ignores the push
  EXPECT_EQ(PlayStateTop(0), PS_AIM);
  PlayStateStack.count = 0;
  EXPECT_EQ(PlayStatePop(PS_VIEW_ENTER), PS_VIEW_ENTER);  // empty: the fallback
  EXPECT_EQ(PlayStateTop(PS_AIM_ENTER), PS_AIM_ENTER);
  // Stale balls-moving entries are passed over while no shot runs, and kept while one does.
  PlayStatePush(PS_AIM);
  PlayStatePush(PS_BALLS_MOVING);
  PlayStatePush(PS_BALLS_MOVING);
  EXPECT_EQ(PlayStatePop(PS_AIM_ENTER), PS_AIM);
  PlayStatePush(PS_BALLS_MOVING);
  EXPECT_EQ(PlayStatePop(PS_AIM_ENTER), PS_AIM_ENTER);
  EXPECT_EQ(PlayStateStack.count, 0u);
  PhysShot.mode = kShotPlay;
  PlayStatePush(PS_BALLS_MOVING);
  EXPECT_EQ(PlayStatePop(PS_AIM_ENTER), PS_BALLS_MOVING);
  PhysShot.mode = kShotIdle;
  const std::pair<uint32_t, uint32_t> enterOf[] = {{PS_VIEW, PS_VIEW_ENTER},   {PS_AIM, PS_AIM_ENTER},
                                                   {PS_STROKE, PS_STROKE_ENTER}, {PS_UNDO, PS_UNDO_ENTER},
                                                   {PS_REPLAY, PS_REPLAY_ENTER}, {PS_BALL_IN_HAND, PS_BALL_IN_HAND_ENTER},
                                                   {PS_MOVE, PS_MOVE},           {PS_ENGLISH, PS_ENGLISH}};
  for (const auto& [from, to] : enterOf) EXPECT_EQ(PlayStateEnterOf(from), to) << from;
}

TEST_F(PlayControlTest, HostileStatesAreRefused) {
  UntilAim();
  ASSERT_EQ(state, PS_AIM);
  EXPECT_EQ(PlayStateOnSetState(state, 35), PS_AIM);
  EXPECT_EQ(PlayStateOnSetState(state, -1), PS_AIM);
  EXPECT_EQ(PlayStateOnSetState(state, INTPTR_MAX), PS_AIM);
  EXPECT_EQ(PlayStateOnSetState(state, PS_VIEW_CENTER), PS_VIEW_CENTER);
  // A state from nowhere is stepped as the aim entry; the view centre on an empty stack stores the current view.
  state = 1000;
  Pass();
  EXPECT_EQ(state, PS_AIM);
  // The view centre set by a message on an empty stack: its release finds nothing to return to and stays, until
  // a key leaves it.
  state = PS_VIEW_CENTER;
  Move(4, 2);
  Passes(2);
  EXPECT_EQ(state, PS_VIEW_CENTER);
  Tap(kA);
  EXPECT_EQ(state, PS_AIM);
  // A dialog closing with nothing on the stack returns to aiming.
  EXPECT_EQ(PlayStateOnDialogOpen(PS_AIM, 0), PS_AIM_ENTER);
}

TEST_F(PlayControlTest, ADialogParksPlayUnderTheOverheadViewAndReturns) {
  UntilAim();
  const Vec3 position = ViewState.position, view = ViewState.view;
  state = PlayStateOnDialogOpen(state, 1);
  EXPECT_EQ(state, PS_PARKED);
  EXPECT_EQ(ViewState.view, (Vec3{0, 1, 0}));
  Passes(3);
  EXPECT_EQ(state, PS_PARKED);
  state = PlayStateOnDialogOpen(state, 0);
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(ViewState.position, position);
  EXPECT_EQ(ViewState.view, view);
}

TEST_F(PlayControlTest, NestedMomentaryModesUnwindInOrder) {
  UntilAim();
  ASSERT_EQ(state, PS_AIM);
  Key(kE, true);
  Pass();
  EXPECT_EQ(state, PS_ENGLISH);
  Move(-40, 30);
  Pass();
  const CueState& cue = RefMatch.game.aim.cue;
  EXPECT_GT(cue.englishSide, 0.0);  // moving left puts the tip right of centre
  EXPECT_GT(cue.englishVertical, 0.0);
  Key(kB, true);
  Pass();
  EXPECT_EQ(state, PS_ELEVATION);
  EXPECT_EQ(PlayStateStack.count, 2u);
  Move(0, -50);
  Pass();
  EXPECT_GT(cue.elevation, 0.017453292);
  EXPECT_EQ(cue.elevationWanted, cue.elevation);
  Key(kB, false);
  Pass();
  EXPECT_EQ(state, PS_ENGLISH);
  Key(kE, false);
  Pass();
  EXPECT_EQ(state, PS_AIM);  // the aim entered again, its flight done at once
  EXPECT_EQ(PlayStateStack.count, 0u);
}

TEST_F(PlayControlTest, EachMomentaryModeHeldAndReleased) {
  const struct {
    uint8_t key;
    uint32_t held;
  } cases[] = {{kF, PS_FORCE},       {kE, PS_ENGLISH},           {kB, PS_ELEVATION}, {0x2E, PS_VIEW_CENTER},
               {kX, PS_MOMENTARY_OVERHEAD}, {kY, PS_MOMENTARY_USER}, {kS, PS_STROKE}};
  UntilAim();
  for (const auto& c : cases) {
    ASSERT_EQ(state, PS_AIM);
    Key(c.key, true);
    Passes(2);
    EXPECT_EQ(state, c.held) << int{c.key};
    EXPECT_EQ(PlayStateStack.count, 1u);
    Key(c.key, false);
    UntilAim();
    EXPECT_EQ(state, PS_AIM) << int{c.key};
    EXPECT_EQ(PlayStateStack.count, 0u);
  }
  EXPECT_EQ(CamMoves.swapCount, 0u);
  // V from the view: the look-at point slides while it is held.
  Tap(kV);
  ASSERT_EQ(state, PS_VIEW);
  Key(kV, true);
  Pass();
  EXPECT_EQ(state, PS_VIEW_POINT);
  const Vec3 lookAt = RefMatch.game.view.lookAt;
  Move(20, 0);
  Pass();
  EXPECT_NE(RefMatch.game.view.lookAt, lookAt);
  EXPECT_EQ(PlayControl.xMarkerShown, 1);
  Key(kV, false);
  Passes(2);
  EXPECT_EQ(state, PS_VIEW);
  EXPECT_EQ(PlayControl.xMarkerShown, 0);
}

TEST_F(PlayControlTest, ZoomViewLastsWhileTheButtonIsHeld) {
  UntilAim();
  const uint8_t prompt = PlayControl.prompt;
  InputFeedMouseButton(0, true, PlatformTimeMs());
  Pass();
  EXPECT_EQ(PlayControl.zoomHeld, 1);
  const double before = VecLength(VecSub(RefMatch.game.view.lookAt, ViewState.position));
  Move(0, 20);  // pulled back: the camera moves in
  Pass();
  EXPECT_LT(VecLength(VecSub(RefMatch.game.view.lookAt, ViewState.position)), before);
  EXPECT_EQ(PlayControl.hint, kHintZoomView);
  InputFeedMouseButton(0, false, PlatformTimeMs());
  Pass();
  EXPECT_EQ(PlayControl.zoomHeld, 0);
  EXPECT_EQ(PlayControl.prompt, prompt);
}

TEST_F(PlayControlTest, TheEnableMaskFollowsPlayModeShooterAndShot) {
  auto enabled = [](int action) { return KeyActionEnabled(action); };
  const struct {
    RefPlayMode mode;
    int player;
    bool shot;
    std::vector<int> off, on;
  } cases[] = {
      {kRefPracticeAlone, 0, false, {}, {5, 7, 10, 34, 39}},
      {kRefPracticeAlone, 0, true, {7, 8, 9, 13, 14, 34, 35, 36, 38, 39, 40, 52, 53}, {5, 10, 11}},
      {kRefTwoPlayers, 1, false, {5, 10, 34}, {7, 11, 39}},
      {kRefVsComputer, 1, false, {5, 7, 9, 10, 28, 39}, {8, 11}},
      {kRefVsComputer, 0, false, {5, 10, 34}, {7, 28, 39}},
      {kRefSharkSkinsPlay, 0, false, {5, 10, 34, 52, 53}, {7, 39}},
  };
  for (const auto& c : cases) {
    RefSetPlayMode(c.mode);
    RefMatch.game.player = static_cast<int8_t>(c.player);
    PhysShot.mode = c.shot ? kShotPlay : kShotIdle;
    KeyActionMaskUpdate();
    for (int a : c.off) EXPECT_FALSE(enabled(a)) << c.mode << " " << a;
    for (int a : c.on) EXPECT_TRUE(enabled(a)) << c.mode << " " << a;
  }
  PhysShot.mode = kShotIdle;
}

TEST_F(PlayControlTest, AKeyPressedWhileReleasingIsPerformedFirst) {
  UntilAim();
  Key(kE, true);
  Pass();
  ASSERT_EQ(state, PS_ENGLISH);
  Key(kE, false);
  Key(kComma, true);  // Fine Tune: a performed action ends the step's input work
  Pass();
  EXPECT_EQ(state, PS_ENGLISH);
  EXPECT_EQ(RefMatch.game.play.mouseScale, kMouseScaleFineTune);
  Pass();
  EXPECT_EQ(state, PS_AIM);
}

TEST_F(PlayControlTest, MomentaryOverheadSwapsTheViewInAndBack) {
  UntilAim();
  const Vec3 position = ViewState.position, right = ViewState.right;
  const int32_t cx = ViewState.projCentreX;
  Key(kX, true);
  Pass();
  EXPECT_EQ(state, PS_MOMENTARY_OVERHEAD);
  EXPECT_EQ(ViewState.position, (Vec3{0, -240, 0}));
  // A dialog opening meanwhile keeps its own slot.
  state = PlayStateOnDialogOpen(state, 1);
  state = PlayStateOnDialogOpen(state, 0);
  EXPECT_EQ(state, PS_MOMENTARY_OVERHEAD);
  EXPECT_EQ(ViewState.position, (Vec3{0, -240, 0}));
  Key(kX, false);
  Passes(2);
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(ViewState.position, position);
  EXPECT_EQ(ViewState.right, right);
  EXPECT_EQ(ViewState.projCentreX, cx);
}

TEST_F(PlayControlTest, BallInHandStopsAtTheHeadString) {
  UntilAim();
  ASSERT_EQ(RefMatch.game.flags & kRefFlagBehindHeadString, kRefFlagBehindHeadString);
  Key(kM, true);
  Passes(2);
  ASSERT_EQ(state, PS_BALL_IN_HAND);
  // Up the table, far: the cue ball's centre stops on the head string.
  for (int i = 0; i < 40; ++i) {
    Move(0, -30);
    Pass();
  }
  EXPECT_NEAR(TableBalls[0].pos.z, kTableHeadString, 1e-9);
  EXPECT_GT(TableBalls[0].pos.z, -30.0);
  Key(kM, false);
  Passes(2);
  EXPECT_EQ(state, PS_AIM);
  EXPECT_NEAR(RefMatch.game.view.lookAt.z, kTableHeadString, 1e-9);
}

TEST_F(PlayControlTest, UndoAfterTheShotTakesItBack) {
  const auto before = Positions();
  const RefGameState game = RefMatch.game;
  Shoot();
  UntilTurn();
  UntilAim();  // keys wait for the camera's flight
  ASSERT_NE(Positions(), before);
  Tap(kU);
  EXPECT_EQ(state, PS_BALLS_MOVING);  // winding back
  UntilTurn();
  UntilAim();
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(Positions(), before);
  EXPECT_EQ(RefMatch.game.flags, game.flags);
  EXPECT_EQ(RefMatch.game.player, game.player);
  EXPECT_EQ(PlayStateStack.count, 0u);
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(PlayControlTest, UndoWhileTheBallsRollRewindsAtOnce) {
  const auto before = Positions();
  Shoot();
  Passes(20);
  ASSERT_EQ(state, PS_BALLS_MOVING);
  Tap(kU);
  UntilTurn();
  UntilAim();
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(Positions(), before);
  EXPECT_EQ(PlayStateStack.count, 0u);
}

// With the tracking lines on, the frames drawn during the rewind must not get the interrupted shot judged.
TEST_F(PlayControlTest, UndoWithTrackingLinesOnDoesNotJudgeTheInterruptedShot) {
  Tap(0x14);  // T
  ASSERT_EQ(PlayControl.trackingLines, 1);
  const auto before = Positions();
  const RefGameState game = RefMatch.game;
  Shoot();
  Passes(20);
  Tap(kU);
  UntilTurn();
  UntilAim();
  EXPECT_EQ(Positions(), before);
  EXPECT_EQ(RefMatch.game.flags, game.flags);
  EXPECT_EQ(RefMatch.game.player, game.player);
  EXPECT_TRUE(PostedCommands().empty());
}

// A rewind refused while the shot still runs: the shot is finished unjudged and then taken back.
TEST_F(PlayControlTest, ARefusedUndoDuringTheShotStillTakesItBack) {
  const auto before = Positions();
  const uint8_t flags = RefMatch.game.flags;
  Shoot();
  Passes(10);
  PhysShot.eventBufSize = kFrameRingKeyframes;  // as after a long break
  Key(kU, true);
  Pass();
  EXPECT_EQ(PlayControl.skipShot, 1u);
  Key(kU, false);
  UntilTurn();
  UntilAim();
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(Positions(), before);
  EXPECT_EQ(RefMatch.game.flags, flags);
  EXPECT_EQ(PhysShot.mode, kShotIdle);
  EXPECT_EQ(PlayStateStack.count, 0u);
}

TEST_F(PlayControlTest, ReplayShowsTheShotAgainAndJudgesIt) {
  Shoot();
  UntilTurn();
  UntilAim();
  const auto after = Positions();
  const RefGameState game = RefMatch.game;
  Key(kR, true);
  Pass();
  EXPECT_EQ(state, PS_BALLS_MOVING);  // winding back
  EXPECT_EQ(PlayControl.replayCount, 2);
  Key(kR, false);
  UntilTurn();  // the rewind, the stroke shown again, then the replayed shot, judged again
  UntilAim();
  EXPECT_EQ(Positions(), after);
  EXPECT_EQ(RefMatch.game.player, game.player);
  EXPECT_EQ(RefMatch.game.flags, game.flags);
  EXPECT_EQ(RefMatch.game.pocketedMask, game.pocketedMask);
  EXPECT_EQ(PlayControl.replayCount, 0);
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(PlayStateStack.count, 0u);
  EXPECT_EQ(FrameClock.shift, 0u);  // back to real time
}

TEST_F(PlayControlTest, UndoAndReplayWaitForTheFirstShot) {
  UntilAim();
  Tap(kU);
  Tap(kR);
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(PhysShot.mode, kShotIdle);
}

// After a tracking-lines preview the rewind is refused: the replay starts from the stored state at once.
TEST_F(PlayControlTest, AReplayAfterAPreviewPlaysTheShotFromItsStart) {
  UntilAim();
  Shoot();
  UntilTurn();
  UntilAim();
  const auto after = Positions();
  Tap(0x14);  // T: the lines are previewed on the next frames
  Pass();
  ASSERT_EQ(PhysShotControl(kShotRewind), 1);
  Key(kR, true);
  Pass();
  EXPECT_EQ(state, PS_REPLAY);  // no winding back
  Key(kR, false);
  UntilTurn();
  UntilAim();
  EXPECT_EQ(Positions(), after);
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(PlayStateStack.count, 0u);
}

TEST_F(PlayControlTest, AReplayWithNoShotStoredReturnsAtOnce) {
  UntilAim();
  PlayControl.replayBlocked = 0;
  RefMatch.snapshot.aim.cue.shotSpeed = 0.0;
  PhysShot.rewindBlocked = true;
  Tap(kR);
  UntilAim();
  EXPECT_EQ(state, PS_AIM);
  EXPECT_EQ(PlayStateStack.count, 0u);
  EXPECT_FALSE(PhysShotBusy);
}

TEST_F(PlayControlTest, AMenuCommandDuringTheShotFinishesItAndWaits) {
  Shoot();
  Passes(5);
  Key(kCtrl, true);
  Pass();
  Key(0x3E, true);  // Ctrl-F4: exit
  Pass();
  Key(0x3E, false);
  Key(kCtrl, false);
  ASSERT_EQ(state, PS_BALLS_MOVING);
  EXPECT_EQ(PlayControl.parkedCommand, 40005);
  EXPECT_EQ(PlayControl.skipShot, 1u);
  EXPECT_TRUE(PostedCommands().empty());
  UntilTurn();
  Pass();
  EXPECT_EQ(PostedCommands(), std::vector<int>{40005});
  EXPECT_EQ(PlayControl.parkedCommand, -1);
  EXPECT_EQ(AppUIPaused.load(), 1u);
}

TEST_F(PlayControlTest, OnePocketWaitsForThePocketsBeforeTheStroke) {
  UntilAim();
  RefMatch.gameType = kRefOnePocket;
  RefMatch.game.chosenPocket = {kRefNone, kRefNone};
  Key(kS, true);
  Passes(2);
  EXPECT_EQ(state, PS_AIM);
  Key(kS, false);
  Pass();
  RefMatch.game.chosenPocket = {2, 3};
  Key(kS, true);
  Passes(2);
  EXPECT_EQ(state, PS_STROKE);
  Key(kS, false);
}

// A parked command asks its menu predicate again before it is posted.
TEST_F(PlayControlTest, AParkedCommandThatNoLongerAppliesIsDropped) {
  UntilAim();
  PhysShotBusy = true;
  EXPECT_EQ(KeyPostCommand(40010), 0);  // Declare Draw, during a shot
  EXPECT_EQ(PlayControl.parkedCommand, 40010);
  PhysShotBusy = false;
  RefSetPlayMode(kRefNoReferee);  // meanwhile no draw can be declared
  Pass();
  EXPECT_EQ(PlayControl.parkedCommand, -1);
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(PlayControlTest, ANewMatchTakesItsSnapshotAtTheNextStep) {
  Shoot();
  UntilTurn();
  RefMatch.game.scores = {3, 4};
  RefStartMatch();
  RefRackForGameType(RefMatch.gameType);
  state = PlayStateOnNewTurn(state);
  Pass();
  EXPECT_EQ(RefMatch.snapshot.scores, (std::array<int16_t, 2>{0, 0}));
  EXPECT_EQ(RefMatch.snapshotBalls[1].pos, TableBalls[1].pos);
}

TEST_F(PlayControlTest, LeavingAReplayBeforeItsShotClearsTheBusyMark) {
  UntilAim();
  PhysShotBusy = true;  // as while the replay's stroke is shown
  state = PlayStateOnNewTurn(PS_REPLAY);  // say a re-rack answered a decision
  EXPECT_FALSE(PhysShotBusy);
  Passes(2);
  EXPECT_EQ(state, PS_AIM);
}

// The chat key gives the keyboard to the console in remote play alone; the console's own Esc gives it back.
TEST_F(PlayControlTest, TheChatKeyOpensTheConsoleOnlyInRemotePlay) {
  constexpr uint8_t kSlash = 0x35;
  ChatInit();
  UntilAim();
  Tap(kSlash);
  EXPECT_FALSE(Chat.open);
  EXPECT_EQ(Keyboard.chatTyping, 0);
  RefMatch.playMode = kRefRemote;
  Tap(kSlash);
  EXPECT_TRUE(Chat.open);
  EXPECT_TRUE(Chat.inputActive);
  EXPECT_EQ(Keyboard.chatTyping, 1);
  ChatOnChar(0, 0x1B);
  EXPECT_EQ(Keyboard.chatTyping, 0);
  EXPECT_FALSE(Chat.inputActive);
  ChatTerm();
}

}  // namespace
