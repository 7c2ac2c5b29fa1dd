/*
 * Calls the game thread's message handler, input reader and loop pass straight from the test, with
 * no thread started. Messages go in through GameHandleMessage or the game queue, and scripted keys
 * come due on a fake clock that stands at 10000 ms. The effects are read back from the shared
 * globals (GameLoop, RefMatch, Prefs, GameStart), from the window queue and from the boxes the
 * scripted UI recorded. Start-up runs from GM_INIT through GM_LOGGED_ON to GM_EXIT, and failed or
 * early-ended runs must still post WM_USER_TERM. The last test checks window rectangles and needs
 * no such world.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/game_messages.h"
#include "app/game_start.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "display/hud.h"
#include "physics/shot_control.h"
#include "render/view.h"
#include "platform/headless/fake_time.h"
#include "platform/headless/scripted_input.h"
#include "platform/input_feed.h"
#include "platform/window_messages.h"
#include "play/di_devices.h"
#include "play/keyboard.h"
#include "play/mouse.h"
#include "referee/match_state.h"
#include "ui/player_db.h"
#include "support/scripted_ui.h"
#include "support/shell_world.h"

#include "game_world.h"

namespace {

class GameThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset assigns empty DIDevices, Keyboard and Mouse, so it has to run before
    // PlayInputInit; the other way round it would wipe the device state just made.
    ResetGameWorld();
    PlayInputInit();
    scripted = std::make_unique<ScriptedUI>();
  }
  void TearDown() override {
    PlayInputTerm();
    InputFeedReset();
    GameStartReset();
    GameLoopReset();
    ResetShellWorld();
  }

  // Runs the handler at once on the test's thread, past the queue, so effects can be checked on
  // the next line. The fourth member of the message, the request for the done signal, stays at its
  // default; tests about that signal build the message themselves.
  static void Handle(uint32_t message, uintptr_t w = 0, intptr_t l = 0) { GameHandleMessage({message, w, l}); }

  // Takes the messages off the window queue, so a second call returns just what was posted since
  // the first. The parameters are dropped.
  std::vector<uint32_t> WindowMessages() {
    std::vector<uint32_t> out;
    QueueMessage m;
    while (QueuePeek(AppShell.windowQueue, &m, true)) out.push_back(m.message);
    return out;
  }

  std::unique_ptr<ScriptedUI> scripted;
};

// Each row sets the play state, sends one message and compares the state afterwards. The rows that
// start and end at 9 are messages which must leave the state alone, unknown numbers such as 0xFFFF
// among them.
TEST_F(GameThreadTest, StateMessages) {
  struct Case {
    uint32_t message;
    intptr_t l;
    uint32_t stateBefore, stateAfter;
  };
  // The columns are message, l, state before and state after. GM_SET_STATE takes the new state
  // from l (17 gives 17), while GM_EDIT_BALLS depends on the state before: 6 becomes 5, but 7
  // stays 7.
  const std::vector<Case> cases = {
      {GM_KIBITZ, 0, 0, 32},       {GM_CHANGE_TURN, 0, 0, 3}, {GM_SET_STATE, 17, 0, 17},
      {GM_EDIT_BALLS, 0, 6, 5},    {GM_EDIT_BALLS, 0, 7, 7},  {GM_THREAD_STARTED, 0, 9, 9},
      {0x810, 0, 9, 9},            {GM_DECISION_DONE, 0, 9, 9}, {0x834, 0, 9, 9},
      {0xFFFF, 0, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GameLoop.playState = c.stateBefore;
    Handle(c.message, 0, c.l);
    EXPECT_EQ(GameLoop.playState, c.stateAfter);
  }
}

TEST_F(GameThreadTest, BallInHandReplacesTheRuleFlagsAndTheKitchenAddsToThem) {
  // 0xF9 shares no bit with 0x06, so a result of exactly 0x06 proves that the old flags were
  // replaced; adding to them would give 0xFF.
  RefMatch.game.flags = 0xF9;
  Handle(GM_BALL_IN_HAND);
  EXPECT_EQ(RefMatch.game.flags, 0x06);
  EXPECT_EQ(GameLoop.playState, PS_AIM_ENTER);
  // Here the old bits must survive: 0xF1 | 0x06 = 0xF7.
  RefMatch.game.flags = 0xF1;
  Handle(GM_CUE_BALL_IN_KITCHEN);
  EXPECT_EQ(RefMatch.game.flags, 0xF7);
}

// A w of 1 opens and 0 closes. State 4 has to be remembered while 34 is in force, since the
// closing message does not carry it.
TEST_F(GameThreadTest, DialogOpenAndClosedReturnsToTheStateBefore) {
  GameLoop.playState = 4;
  Handle(GM_DIALOG_OPEN, 1);
  EXPECT_EQ(GameLoop.playState, 34u);
  Handle(GM_DIALOG_OPEN, 0);
  EXPECT_EQ(GameLoop.playState, 4u);
}

TEST_F(GameThreadTest, KeymapListenSetsTheFlag) {
  Handle(GM_KEYMAP_LISTEN, 1);
  EXPECT_EQ(GameLoop.keyRemapListening.load(), 1u);
  Handle(GM_KEYMAP_LISTEN, 0);
  EXPECT_EQ(GameLoop.keyRemapListening.load(), 0u);
}

TEST_F(GameThreadTest, SignalFlagSetsTheDoneEventAfterTheCase) {
  GameHandleMessage({GM_KIBITZ, 0, 0, true});
  // A wait of 0 ms only polls. It also uses the signal up, which the second half relies on: were
  // the event still set from the first message, the last check would fail.
  EXPECT_TRUE(EventWaitMs(AppMessageDoneEvent, 0));
  GameHandleMessage({GM_KIBITZ, 0, 0, false});
  EXPECT_FALSE(EventWaitMs(AppMessageDoneEvent, 0));
}

TEST_F(GameThreadTest, PathMessagesCarryTheirPathIntact) {
  ASSERT_EQ(AppPostPathMessage(GM_LOAD_SCENE, 0, "/some/where/backroom_8.scn"), 1);
  QueueMessage m;
  // The false leaves the message on the queue, so the path that l points to still belongs to the
  // queued message and GamePeekMessages can take it below.
  ASSERT_TRUE(QueuePeek(AppShell.gameQueue, &m, false));
  EXPECT_EQ(*reinterpret_cast<std::filesystem::path*>(m.l), "/some/where/backroom_8.scn");
  GamePeekMessages();  // the handler frees it (ASan would see a leak otherwise)
}

TEST_F(GameThreadTest, FailedStartUpFreesWhatItMadeAsksToEndAndDoesNotSignal) {
  GameStart.allocationLimit = kGameBufferSizes[0] + kGameBufferSizes[1];  // the third buffer cannot be had
  // The message asks for the done signal, so the unset event below shows that a failed start-up
  // withholds it.
  GameHandleMessage({GM_INIT, 0, 0, true});
  EXPECT_EQ(GameInitialised.load(), 0u);
  EXPECT_FALSE(EventWaitMs(AppMessageDoneEvent, 0));
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_USER_TERM});
  ASSERT_EQ(scripted->boxes.size(), 1u);
  EXPECT_EQ(scripted->boxes[0].textId, kGameMsgNoMemory);
  for (const auto& buffer : GameStart.buffers) EXPECT_EQ(buffer, nullptr);
}

TEST_F(GameThreadTest, StartUpAsksForTheLogonOnceAndTearDownEndsWithTerm) {
  AppInstallDir = ZANDREL_DATA_DIR;  // the built scene files
  ViewState.bitDepth = 8;
  Handle(GM_INIT);
  ASSERT_EQ(GameInitialised.load(), 1u);
  // Reading the queue here also empties it, so the later check for no messages covers the dropped
  // file alone.
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_USER_LOGON});
  EXPECT_EQ(AppUIPaused.load(), 1u);
  // A file dropped while the logon is up does not ask for a second one.
  ASSERT_EQ(AppPostPathMessage(GM_LOAD_FILE, 0, "/tmp/x.zdg"), 1);
  GamePeekMessages();
  EXPECT_TRUE(WindowMessages().empty());
  // The logon answer finishes the start-up: it ends the pause, marks the game as running in Prefs
  // and arms the autosave.
  Handle(GM_LOGGED_ON);
  EXPECT_EQ(AppUIPaused.load(), 0u);
  EXPECT_EQ(Prefs.gameRunning, 1);
  EXPECT_EQ(GameStart.autosaveArmed, 1);
  Handle(GM_EXIT);  // the exit screen ends by itself on the headless clock
  EXPECT_EQ(GameInitialised.load(), 0u);
  EXPECT_EQ(Prefs.gameRunning, 0);
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_USER_TERM});
  for (const auto& buffer : GameStart.buffers) EXPECT_EQ(buffer, nullptr);
}

TEST_F(GameThreadTest, NoSceneFileIsFatalAndEndsTheProgram) {
  // Both places must lack a scene: the stored name is tried first, then the default name in the
  // install folder. If either were there, start-up would go on.
  AppInstallDir = "/nonexistent/zandrel2";
  Prefs.sceneFiles[kPrefScene8Bit] = "/nonexistent/also.scn";
  Handle(GM_INIT);
  EXPECT_EQ(GameInitialised.load(), 0u);
  ASSERT_EQ(scripted->boxes.size(), 1u);
  EXPECT_EQ(scripted->boxes[0].textId, kGameMsgNoScene);
  // The stored value fell back to the default of its kind before that failed too.
  EXPECT_EQ(Prefs.sceneFiles[kPrefScene8Bit], "/nonexistent/zandrel2/backroom_8.scn");
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_USER_TERM});
}

// The early exit is remembered. The GM_INIT that follows is dropped without a second WM_USER_TERM,
// so the window side is told to end just once.
TEST_F(GameThreadTest, ExitBeforeStartUpStillEndsTheProgramAndDropsTheStartUp) {
  Handle(GM_EXIT);
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_USER_TERM});
  Handle(GM_INIT);
  EXPECT_EQ(GameInitialised.load(), 0u);
  EXPECT_TRUE(WindowMessages().empty());
}

TEST_F(GameThreadTest, ToggleDisplayBeforeStartUpIsIgnored) {
  Handle(GM_TOGGLE_DISPLAY);
  EXPECT_EQ(GameInitialised.load(), 0u);
}

TEST_F(GameThreadTest, PassBeforeStartUpOnlyHandlesMessages) {
  AppPostGameMessage(GM_KIBITZ, 0, 0);
  // The key is already due at 10000, so a key still 0 after the pass means that input was not
  // read, not that none had come. State 32 shows that the queued GM_KIBITZ was handled.
  ScriptedInputQueue({ScriptedKey(10000, 0x1E, true)});
  ScriptedInputRunTo(10000);
  EXPECT_TRUE(GameMainLoopPass());
  EXPECT_EQ(GameLoop.playState, 32u);
  EXPECT_EQ(GameLoop.key, 0u);
}

TEST_F(GameThreadTest, QuitEndsTheLoopAtTheNextPass) {
  AppPostGameMessage(GM_QUIT, 0, 0);
  AppPostGameMessage(GM_KIBITZ, 0, 0);  // behind the quit, still handled in that pump
  GameMainLoopPass();
  EXPECT_EQ(GameLoop.playState, 32u);
  EXPECT_FALSE(GameMainLoopPass());
  // Were the quit not remembered from the earlier pass, this call would loop on and the test would
  // hang.
  GameMainLoop();  // returns at once
}

TEST_F(GameThreadTest, NewButtonWinsOverAKeyWhichStaysQueued) {
  GameInitialised = 1;
  // Both events carry the same time and the key is queued first, so neither time nor order
  // explains why the button is reported first.
  ScriptedInputQueue({ScriptedKey(10000, 0x1E, true), ScriptedButton(10000, 0, true)});
  ScriptedInputRunTo(10000);
  GameReadInput();
  EXPECT_EQ(GameLoop.key, kKeyMouse1);
  GameReadInput();  // the button is held: the key comes now
  EXPECT_EQ(GameLoop.key, 0x1Eu);
}

TEST_F(GameThreadTest, MenuKeyHandsControlToTheMenusAndFinishesAShot) {
  // A shot has to be in play for the menu key to ask for it to be skipped.
  PhysShot.mode = kShotPlay;
  ScriptedInputQueue({ScriptedKey(10000, 0x01, true)});
  ScriptedInputRunTo(10000);
  GameReadInput();
  EXPECT_EQ(GameLoop.key, KeyOfAction(0));
  EXPECT_EQ(PlayControl.skipShot.load(), 1u);
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_USER_PAUSE_FOR_MENU});
  // No call in TearDown names PhysShot, so the test drops its shot itself rather than leave it in
  // play for the next one.
  PhysShot = PhysShotState{};
}

TEST_F(GameThreadTest, RemapperGetsOnlyTheKeysItMayTake) {
  GameLoop.keyRemapListening = 1;
  // 0x1C and 0x0F, the scan codes of Enter and Tab, are refused; 0x1E, the A key, is passed on.
  ScriptedInputQueue({ScriptedKey(10000, 0x1C, true), ScriptedKey(10000, 0x1C, false), ScriptedKey(10000, 0x0F, true),
                      ScriptedKey(10000, 0x0F, false), ScriptedKey(10000, 0x1E, true)});
  ScriptedInputRunTo(10000);
  std::vector<intptr_t> captured;
  // Three reads for three presses. GameLoop.key stays 0 each time, so a key pressed while the
  // remapper listens does not act in the game as well.
  for (int i = 0; i < 3; ++i) {
    GameReadInput();
    EXPECT_EQ(GameLoop.key, 0u);
    QueueMessage m;
    while (QueuePeek(AppShell.windowQueue, &m, true))
      if (m.message == WM_USER_REMAP_KEY) captured.push_back(m.l);
  }
  EXPECT_EQ(captured, std::vector<intptr_t>{0x1E});
}

TEST_F(GameThreadTest, PlayerNamesRenameBothSlotsRecordsAndTheSecondSide) {
  PlayerSlotAssign("Ann", 0, 0);
  PlayerSlotAssign("Bob", 1, 0);
  Prefs.playerName = "Ann";
  RefMatch.playMode = kRefTwoPlayers;
  GamePlayerNames names;
  std::snprintf(names.first.data(), names.first.size(), "Anna");
  std::snprintf(names.second.data(), names.second.size(), "Bobby");
  // The names live on this stack frame and l carries just their address. That works because Handle
  // returns after the handler is done; a posted message would need storage that lasts longer.
  Handle(GM_PLAYER_NAMES, 0, reinterpret_cast<intptr_t>(&names));
  EXPECT_EQ(Prefs.playerName, "Anna");
  for (const auto& [slot, name] : {std::pair{0, "Anna"}, std::pair{1, "Bobby"}}) {
    EXPECT_EQ(PlayerSlotName(slot), name);
    // Looking the record up by the slot's id shows that the existing record was renamed and that
    // the slot still points to it.
    const auto record = PlayerDbFindById(PlayerSlotId(slot));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->name, name);
  }
  EXPECT_EQ(Hud.sideNames[1], "Bobby");
  PlayerDbFree();
  PlayerSlotsReset();
}

TEST(GameWindowRect, CheckedAgainstTheScreen) {
  struct Case {
    AppRect rect, expected;
  };
  const AppRect reset{0, 0, 640, 480};
  // Rectangles are left, top, right, bottom on a 1024x768 screen. A left or top edge equal to the
  // screen's size already counts as beyond it, and a size one pixel over (769 or 1025) is refused,
  // while an exact fit and negative corners are kept. Refused ones become 640x480 at the origin.
  const std::vector<Case> cases = {
      {{-100, -50, 540, 430}, {-100, -50, 540, 430}},  // partly off screen: kept
      {{0, 0, 1024, 768}, {0, 0, 1024, 768}},          // an exact fit
      {{0, 768, 640, 1248}, reset},                    // top beyond the screen
      {{1024, 0, 1664, 480}, reset},                   // left beyond it
      {{0, 0, 640, 769}, reset},                       // taller than the screen
      {{0, 0, 1025, 480}, reset},                      // wider
  };
  for (const Case& c : cases) EXPECT_EQ(GameCheckWindowRect(c.rect, 1024, 768), c.expected);
}

}  // namespace
