/*
 * Sends window messages and menu commands to AppWndProc on the test's thread and checks what comes
 * out. The results are the messages left on the game and window queues, the dialogs shown, and
 * AppResumePending, which tells whether the game is to go on after the command. No game thread
 * takes from the game queue, so posted messages stay there until a test collects them. Most
 * dialogs are answered by the scripted UI, while the file browser and the choice of a second
 * player run as real dialogs on the headless host. The display mode tests build their menu
 * straight from lists of modes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "app/display_modes.h"
#include "app/game_start.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/menu_predicates.h"
#include "app/messages.h"
#include "physics/clock.h"
#include "platform/headless/dialog_host.h"
#include "platform/ui_frame.h"
#include "platform/ui_help.h"
#include "platform/window_messages.h"
#include "support/scripted_ui.h"
#include "support/shell_world.h"
#include "support/temp_dir.h"
#include "ui/dlg_file_browser.h"
#include "display/hud.h"
#include "referee/match_state.h"
#include "ui/dlg_game_setup.h"
#include "ui/player_db.h"

namespace {

// A posted game message without its l, which for path messages is a pointer that no table could
// predict. The defaulted comparison lets whole vectors be checked in one EXPECT_EQ.
struct Posted {
  uint32_t message;
  uintptr_t w;
  bool operator==(const Posted&) const = default;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellWorld();
    AppWindowReset();
    GameStartReset();
    UiFrameOpen(nullptr, nullptr);
    scripted = std::make_unique<ScriptedUI>();
    // The shell is told that a game thread runs although none does, so messages meant for it pile
    // up on the queue for GameMessages to collect.
    AppShell.gameThreadRunning = true;
    AppBuildMenu();
  }
  void TearDown() override {
    ResetShellWorld();
    MenuReset();
    // AppInstallDir and UiHelp are globals that the file and help tests change; left as they are,
    // they would reach into the next test.
    AppInstallDir.clear();
    UiHelp = UiHelpState{};
  }

  // The game messages posted so far, taken off the game queue; path copies are freed.
  std::vector<Posted> GameMessages() {
    std::vector<Posted> out;
    QueueMessage m;
    while (QueuePeek(AppShell.gameQueue, &m, true)) {
      // For these two messages l points to a heap copy of the path, which belongs to whoever takes
      // the message. It is copied into paths before the delete, since nothing may read it
      // afterwards.
      if (m.message == GM_LOAD_FILE || m.message == GM_LOAD_SCENE) {
        auto* path = reinterpret_cast<std::filesystem::path*>(m.l);
        paths.push_back(*path);
        delete path;
      }
      out.push_back({m.message, m.w});
    }
    return out;
  }

  // Empties the window queue as it reads, so each call returns what came since the last one.
  std::vector<uint32_t> WindowMessages() {
    std::vector<uint32_t> out;
    QueueMessage m;
    while (QueuePeek(AppShell.windowQueue, &m, true)) out.push_back(m.message);
    return out;
  }

  std::unique_ptr<ScriptedUI> scripted;
  ScriptedUI& ui() { return *scripted; }
  std::vector<std::filesystem::path> paths;  // of the path messages GameMessages took
};

// One row of CommandTable. Each id in dialogs is both given dialogResult as its answer and
// expected to be shown, in that order. A resume of 0 means that the command leaves the game
// paused.
struct CommandCase {
  const char* name;
  uint32_t command;
  int32_t dialogResult;         // the answer of the dialog the command shows
  std::vector<uint16_t> dialogs;
  std::vector<Posted> posted;
  uint32_t resume;
};

TEST_F(MainWindowTest, CommandTable) {
  // Confirmations post their message for an answer of 1 and nothing for 0 or -1. The wrapped
  // decisions send GM_DIALOG_OPEN with 1 before and 0 after their own messages: for 103, the
  // answer 1037 gives GM_RERACK in between, and 0 gives GM_SPOT_BALL with 8. Movies pass their
  // command id on in w, and mode items the offset from kAppDisplayModeCommand, here 3.
  const std::vector<CommandCase> cases = {
      {"quit match confirmed", IDM_QUIT_MATCH, 1, {310}, {{GM_QUIT_MATCH, 0}}, 1},
      {"quit match cancelled", IDM_QUIT_MATCH, 0, {310}, {}, 1},
      {"quit match not shown", IDM_QUIT_MATCH, -1, {310}, {}, 1},
      {"change turn", IDM_CHANGE_TURN, 1, {150}, {{GM_CHANGE_TURN, 0}}, 1},
      {"miscall", IDM_MISCALL, 1, {149}, {{GM_MISCALL, 0}}, 1},
      {"draw game", IDM_DRAW_GAME, 1, {152}, {{GM_DRAW_GAME, 0}}, 1},
      {"resign game", IDM_RESIGN_GAME, 1, {151}, {{GM_RESIGN_GAME, 0}}, 1},
      {"kibitz", IDM_KIBITZ, 1, {}, {{GM_KIBITZ, 0}}, 1},
      {"push out", IDM_PUSH_OUT, 1, {}, {{GM_PUSH_OUT, 0}}, 1},
      {"called safety", IDM_CALLED_SAFETY, 1, {}, {{GM_CALLED_SAFETY, 0}}, 1},
      {"user view", IDM_SET_USER_VIEW, 1, {}, {{GM_SET_USER_VIEW, 0}}, 1},
      {"adversary view", IDM_SET_ADVERSARY_VIEW, 1, {}, {{GM_SET_ADVERSARY_VIEW, 0}}, 1},
      {"demo", IDM_DEMO, 1, {}, {{GM_DEMO, 0}}, 1},
      {"return to game (Esc)", IDM_RETURN_TO_GAME_ESC, 1, {}, {}, 1},
      {"tournament draw sheet", IDM_TOURNAMENT_DRAW_SHEET, 1, {}, {}, 1},
      {"preferences", IDM_PREFS_GAME, 1, {294}, {}, 1},
      {"about", IDM_ABOUT, 1, {103}, {}, 1},
      {"return to game from a movie", IDM_RETURN_TO_GAME, 1, {}, {{GM_PLAY_VIDEO, IDM_RETURN_TO_GAME}}, 1},
      {"a movie", 40153, 1, {}, {{GM_PLAY_VIDEO, 40153}}, 0},
      {"load scene cancelled", IDM_LOAD_SCENE, 1, {}, {}, 0},
      {"decision 104", 104, 1, {}, {}, 1},
      {"decision 103 re-rack", 103, 1037, {153}, {{GM_DIALOG_OPEN, 1}, {GM_RERACK, 0}, {GM_DIALOG_OPEN, 0}}, 1},
      {"decision 103 otherwise", 103, 0, {153}, {{GM_DIALOG_OPEN, 1}, {GM_SPOT_BALL, 8}, {GM_DIALOG_OPEN, 0}}, 1},
      {"decision 106 re-break", 106, 1038, {213},
       {{GM_DIALOG_OPEN, 1}, {GM_RERACK, 0}, {GM_CHANGE_TURN, 0}, {GM_DECISION_DONE, 0}, {GM_DIALOG_OPEN, 0}}, 1},
      {"decision 111 opponent shoots", 111, 1037, {366},
       {{GM_DIALOG_OPEN, 1}, {GM_CHANGE_TURN, 0}, {GM_DECISION_DONE, 0}, {GM_DIALOG_OPEN, 0}}, 1},
      {"decision 108 not wrapped", 108, 1, {292}, {}, 1},
      {"desktop window item", kAppDisplayModeCommand, 1, {}, {{GM_DESKTOP_WINDOW, 0}}, 1},
      {"a mode item while windowed", kAppDisplayModeCommand + 3, 1, {}, {{GM_FULL_SCREEN, 3}}, 1},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all the rows, so the recorded dialogs, the answers and the resume
    // flag are cleared here; otherwise a row could pass on what an earlier one left.
    ui().dialogs.clear();
    ui().results.clear();
    for (uint16_t id : c.dialogs) ui().results[id] = c.dialogResult;
    AppResumePending = 0;
    AppWndProc(WM_COMMAND, c.command, 0);
    std::vector<uint16_t> shown;
    for (const auto& d : ui().dialogs) shown.push_back(d.templateId);
    EXPECT_EQ(shown, c.dialogs);
    EXPECT_EQ(GameMessages(), c.posted);
    EXPECT_EQ(AppResumePending.load(), c.resume);
  }
}

TEST_F(MainWindowTest, ExitPostsCloseAndDoesNotResume) {
  // Set first, so that the 0 below shows the exit command clearing the flag and not merely leaving
  // it alone.
  AppResumePending = 1;
  AppWndProc(WM_COMMAND, IDM_EXIT, 0);
  // The command does not exit by itself. It posts WM_CLOSE, so leaving through the menu takes the
  // same question as closing the window.
  EXPECT_EQ(WindowMessages(), std::vector<uint32_t>{WM_CLOSE});
  EXPECT_EQ(AppResumePending.load(), 0u);
}

TEST_F(MainWindowTest, CloseAsksAndExitsOnlyWhenConfirmed) {
  ui().results[159] = 1;
  AppWndProc(WM_CLOSE, 0, 0);
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{GM_EXIT, 0}}));
  // With any answer but the confirming 1 there must be no GM_EXIT, and the game has to resume.
  ui().results[159] = 2;
  AppWndProc(WM_CLOSE, 0, 0);
  EXPECT_TRUE(GameMessages().empty());
  EXPECT_EQ(AppResumePending.load(), 1u);
}

TEST_F(MainWindowTest, ModeItemInUseIsIgnoredFullScreen) {
  DDSetup.fullScreen = 1;
  // Item 3 is the mode in use, so choosing it again posts nothing, while item 4 does. The same
  // item 3 does post GM_FULL_SCREEN while windowed, as CommandTable shows.
  AppDisplayModeIndex = 3;
  AppWndProc(WM_COMMAND, kAppDisplayModeCommand + 3, 0);
  EXPECT_TRUE(GameMessages().empty());
  AppWndProc(WM_COMMAND, kAppDisplayModeCommand + 4, 0);
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{GM_FULL_SCREEN, 4}}));
  DDSetup.fullScreen = 0;
  AppDisplayModeIndex = -1;
}

TEST_F(MainWindowTest, KeysReachTheMenusOnlyWhileTheUIHoldsControl) {
  ClockReset();
  AppUIPaused = 0;
  // The UI does not hold control yet, so this Esc belongs to the game and must not ask for a
  // resume.
  AppWndProc(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(AppResumePending.load(), 0u);
  // The key that opened the menus is not the one that closes them: Esc resumes only after 250 ms.
  AppWndProc(WM_USER_PAUSE_FOR_MENU, 0, 0);
  EXPECT_EQ(AppUIPaused.load(), 1u);
  AppWndProc(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(AppResumePending.load(), 0u);
  // Moves the start of the pause back to 251 ms ago, just past the limit, so the test need not
  // wait.
  AppWindow.pauseTimeMs = ClockNowMs() - 251;
  AppWndProc(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(AppResumePending.load(), 1u);
}

TEST_F(MainWindowTest, AltEnterTogglesTheDisplayAndResumes) {
  // Alt+Enter acts on the key's release, which comes once however long the key is held.
  AppWndProc(WM_SYSKEYUP, VK_RETURN, 0);
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{GM_TOGGLE_DISPLAY, 0}}));
  EXPECT_EQ(AppResumePending.load(), 1u);
}

TEST_F(MainWindowTest, EveryCharacterIsKeptForTheExitScreen) {
  AppWndProc(WM_CHAR, 0x1B, 0);
  EXPECT_EQ(GameStart.lastChar.load(), 0x1Bu);
  EXPECT_TRUE(GameMessages().empty());  // no chat typing
}

TEST_F(MainWindowTest, DropLoadsTheFirstFileAndRefusesAnOverLongPath) {
  UiFrame.droppedPath = "/tmp/a.zdg";
  AppWndProc(WM_DROPFILES, 0, 0);
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{GM_LOAD_FILE, 0}}));
  // A path of 5001 characters, too long to be handed on: nothing may be posted, not even a
  // shortened path.
  UiFrame.droppedPath = "/" + std::string(5000, 'x');
  AppWndProc(WM_DROPFILES, 0, 0);
  EXPECT_TRUE(GameMessages().empty());
}

TEST_F(MainWindowTest, ForwardedWindowEvents) {
  AppWndProc(WM_MOVE, 0, 0);
  AppWndProc(WM_PAINT, 0, 0);
  AppWndProc(WM_ACTIVATEAPP, 1, 0);
  AppWndProc(WM_QUERYNEWPALETTE, 0, 0);
  // The messages reach the game thread in the order they came and with their w unchanged, under
  // their own window message numbers.
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{WM_MOVE, 0}, {WM_PAINT, 0}, {WM_ACTIVATEAPP, 1}, {WM_QUERYNEWPALETTE, 0}}));
  EXPECT_EQ(AppActive.load(), 1u);
  // Minimising sets the halted flag but is not forwarded, so the queue stays empty.
  AppWndProc(WM_SIZE, kSizeMinimized, 0);
  EXPECT_EQ(AppHalted.load(), 1u);
  EXPECT_TRUE(GameMessages().empty());
}

TEST_F(MainWindowTest, LogonAnswersWithLoggedOnAndItsQuitExitsCleanly) {
  AppWndProc(WM_USER_LOGON, 0, 0);
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{GM_LOGGED_ON, 0}}));
  // Quit in the first logon: the game thread saves and stops through the normal exit.
  ui().during = [] { AppWindow.logonQuit = true; };
  AppWndProc(WM_USER_LOGON, 0, 0);
  EXPECT_EQ(GameMessages(), (std::vector<Posted>{{GM_EXIT, 0}}));
  // The flag is used up by this logon, so the next one does not count as a quit. The window posts
  // no quit of its own either; the end is left to GM_EXIT.
  EXPECT_FALSE(AppWindow.logonQuit);
  EXPECT_FALSE(AppWindow.quitPosted);
}

TEST_F(MainWindowTest, InitResultAndAskRequestAnswered) {
  // The result is negative on purpose: it travels in l and must keep its sign.
  AppWndProc(WM_USER_INIT_RESULT, 0, -2);
  EXPECT_EQ(AppWindow.initResult.load(), -2);
  ui().results[157] = 1037;
  // Set by hand, as if another thread were waiting for the answer. The handler has to store the
  // dialog's result, clear this flag and set the event, or the asker would wait on or read an old
  // answer.
  AppUIWaiting = 1;
  AppWndProc(WM_USER_ASK_DIALOG, 157, 0);
  EXPECT_EQ(AppDialogResult.load(), 1037);
  EXPECT_EQ(AppUIWaiting.load(), 0u);
  EXPECT_TRUE(EventWaitMs(AppUIDoneEvent, 0));
}

TEST_F(MainWindowTest, PopupItemsGreyedByThePredicates) {
  const MenuHandle file = AppWindow.popups[0], options = AppWindow.popups[1];
  // Greying is worked out when a popup is about to open, so this call stands in for the user
  // opening it. The checks compare with the predicates themselves instead of fixed values.
  initPopUpMenu(file);
  EXPECT_EQ(MenuItemAt(file, 0).greyed, AppCanNewGame() == 0);
  EXPECT_TRUE(MenuItemAt(file, 1).greyed);   // loading games is not offered
  EXPECT_TRUE(MenuItemAt(file, 11).greyed);  // nor the demo
  RefMatch.playMode = kRefNoReferee;
  initPopUpMenu(options);
  EXPECT_EQ(MenuItemAt(options, 0).greyed, AppCanQuitMatch() == 0);
  // Items are found by position, so the id is checked as well: an item added further up would
  // shift the rest and the greying check would look at the wrong one.
  EXPECT_EQ(MenuItemAt(options, 5).id, static_cast<uint32_t>(IDM_PUSH_OUT));
  EXPECT_EQ(MenuItemAt(options, 5).greyed, AppCanPushOut() == 0);
  EXPECT_EQ(MenuItemAt(options, 12).id, static_cast<uint32_t>(IDM_SPOT_POCKET_BALLS));
}

TEST_F(MainWindowTest, MenuItemsShowTheirKeys) {
  AppInitKeyMapMenuTexts();
  int shown = 0;
  for (const KeyActionEntry& entry : KeyActionTable.actions) {
    // A negative menuCommand marks an action with no menu item, so there is no text to compare.
    if (entry.menuCommand < 0) continue;
    ++shown;
    EXPECT_EQ(MenuText(static_cast<uint32_t>(entry.menuCommand)), entry.menuText + "\t" + KeyCodeToText(entry.key));
  }
  // Guards against a loop that passes because it found nothing to check.
  EXPECT_EQ(shown, 17);
  // The 12 characters are the 11 of the item's text, the ampersand and the space included, and the
  // tab before the key.
  EXPECT_EQ(MenuText(IDM_QUIT_MATCH).substr(0, 12), "&Quit Match\t");
}

// File, Load Game, Save Game and Load Scene through the real file browser: each one's filters and folder, and
// the chosen file handed to the game thread.
TEST_F(MainWindowTest, FileCommandsBrowseAndHandTheChosenFileOn) {
  constexpr int32_t kEntries = 9011, kName = 9012, kFilters = 9013;
  TempDir dir;
  const char* oldData = std::getenv("XDG_DATA_HOME");
  // The value is copied because the setenv below may invalidate the pointer from getenv. After
  // that oldData serves just to tell whether the variable was set at all.
  const std::string savedData = oldData ? oldData : "";
  ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
  const std::filesystem::path data = dir.path / "zandrel2";
  AppInstallDir = dir.path / "install";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(AppInstallDir);
  // The contents do not matter, since the browser lists files by name and the game messages are
  // collected here without being carried out.
  for (const auto& file : {data / "a.zdg", data / "b.zdp", AppInstallDir / "backroom_8.scn", AppInstallDir / "backroom_16.scn"})
    std::ofstream(file) << "x";
  const std::string scenes[] = {"8-bit Scene Files (*_8.scn)", "16-bit Scene Files (*_16.scn)",
                                "Direct3D Scene Files (*_d3d.scn)"};
  // The entries follow from the first filter, the one in force when the browser opens. Saving a
  // game lists a.zdg but not b.zdp, and loading a scene lists the 8-bit file alone, yet the typed
  // backroom_16.scn is still accepted.
  const struct {
    const char* name;
    uint32_t command;
    RefPlayMode playMode;
    bool tournament;
    const char* typed;  // nullptr: Cancel
    std::vector<std::string> filters, entries;
    std::vector<Posted> posted;
    std::vector<std::filesystem::path> paths;
    uint32_t resume;
  } cases[] = {
      {"load game", IDM_LOAD_GAME, kRefPracticeAlone, false, "a.zdg",
       {"Game, Trick Shot, Tournament Files (*.zdg; *.zdp; *.zdt)", "Game Files (*.zdg)", "Trick Shot Files (*.zdp)",
        "Tournament Files (*.zdt)"},
       {"../", "a.zdg", "b.zdp"}, {{GM_LOAD_FILE, 0}}, {data / "a.zdg"}, 1},
      {"load game cancelled", IDM_LOAD_GAME, kRefPracticeAlone, false, nullptr,
       {"Game, Trick Shot, Tournament Files (*.zdg; *.zdp; *.zdt)", "Game Files (*.zdg)", "Trick Shot Files (*.zdp)",
        "Tournament Files (*.zdt)"},
       {"../", "a.zdg", "b.zdp"}, {}, {}, 1},
      {"save a game", IDM_SAVE_GAME, kRefTwoPlayers, false, "new.zdg", {"Game Files (*.zdg)"}, {"../", "a.zdg"}, {}, {}, 1},
      {"save a position", IDM_SAVE_GAME, kRefNoReferee, false, "new.zdp", {"Trick Shot Files (*.zdp)"}, {"../", "b.zdp"},
       {}, {}, 1},
      {"save a tournament", IDM_SAVE_GAME, kRefTwoPlayers, true, "new.zdt", {"Tournament Files (*.zdt)"}, {"../"}, {}, {}, 1},
      {"load scene", IDM_LOAD_SCENE, kRefPracticeAlone, false, "backroom_16.scn", {scenes[0], scenes[1], scenes[2]},
       {"../", "backroom_8.scn"}, {{GM_LOAD_SCENE, 0}}, {AppInstallDir / "backroom_16.scn"}, 1},
      {"load scene cancelled", IDM_LOAD_SCENE, kRefPracticeAlone, false, nullptr, {scenes[0], scenes[1], scenes[2]},
       {"../", "backroom_8.scn"}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefMatch.playMode = c.playMode;
    RefMatch.tournamentActive = c.tournament;
    DlgHostInstall();
    std::vector<std::string> filters, entries;
    // Runs while AppWndProc has the browser open. The lists are copied out before the click or
    // Enter that closes the dialog, because its controls cannot be relied on afterwards.
    DlgHostExpect(kDlgFileBrowser, [&](DlgWindow* d) {
      filters = DlgItem(d, kFilters)->items;
      entries = DlgItem(d, kEntries)->items;
      if (!c.typed) return DlgInputClick(d, IDCANCEL);
      DlgInputType(d, kName, c.typed);
      DlgInputEnter(d);
    });
    AppResumePending = 0;
    // GameMessages appends to paths, so the previous row's paths must go first.
    paths.clear();
    AppWndProc(WM_COMMAND, c.command, 0);
    EXPECT_EQ(DlgHost.shown, std::vector<uint16_t>{kDlgFileBrowser});
    EXPECT_EQ(filters, c.filters);
    EXPECT_EQ(entries, c.entries);
    // Has to come before the check of paths, which this call fills.
    EXPECT_EQ(GameMessages(), c.posted);
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(AppResumePending.load(), c.resume);
  }
  // An unset variable and an empty one are different things to restore, hence the two branches.
  if (oldData) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// Help Topics: a missing file asks Retry/Cancel until it is there or cancelled; a found one opens the help at the
// start topic with the game kept paused, and closing the help resumes it.
TEST_F(MainWindowTest, HelpTopicsOpensTheHelpAndItsCloseResumes) {
  TempDir dir;
  AppInstallDir = dir.path;
  const std::filesystem::path file = dir.path / kHelpFileName;
  ui().results[363] = 0;  // Cancel
  AppWndProc(WM_COMMAND, IDM_HELP_TOPICS, 0);
  EXPECT_EQ(ui().dialogs.size(), 1u);
  EXPECT_FALSE(UiHelp.open);
  EXPECT_EQ(AppResumePending.load(), 1u);

  ui().results[363] = 1;  // Retry, after the file has come
  // The hook writes the file while the Retry box is up, so the search after the answer finds it.
  // Quick Reference is put second on purpose: opening there shows that the start topic is chosen
  // by name and not by place.
  ui().during = [&] { std::ofstream(file) << "Zandrel 2 Help\n@ Menus\nThe menus.\n@ Quick Reference\nKeys.\n"; };
  AppResumePending = 1;
  AppWndProc(WM_COMMAND, IDM_HELP_TOPICS, 0);
  // Two in all, one from each command: after Retry the file was found and the question did not
  // come again.
  EXPECT_EQ(ui().dialogs.size(), 2u);
  ASSERT_TRUE(UiHelp.open);
  EXPECT_EQ(UiHelp.topics[UiHelp.shown].title, "Quick Reference");
  EXPECT_EQ(AppResumePending.load(), 0u);

  // Static, so that the sink can use it without a capture. It outlives the test, so it is cleared
  // in case the test runs again in the same process.
  static std::vector<std::pair<uint32_t, uintptr_t>> sent;
  sent.clear();
  UiFrame.sink = [](uint32_t m, uintptr_t w, intptr_t) { sent.emplace_back(m, w); };
  UiHelpClose();
  EXPECT_FALSE(UiHelp.open);
  ASSERT_EQ(sent.size(), 1u);
  // Plays the window's part: the one message that closing the help sent is handed to AppWndProc,
  // which then resumes the game.
  AppWndProc(sent[0].first, sent[0].second, 0);
  EXPECT_EQ(AppResumePending.load(), 1u);
  UiFrame.sink = nullptr;
}

TEST_F(MainWindowTest, ADamagedHelpFileIsReportedInTheHelpWindow) {
  TempDir dir;
  AppInstallDir = dir.path;
  std::ofstream(dir.path / kHelpFileName) << "not help\n";
  AppWndProc(WM_COMMAND, IDM_HELP_TOPICS, 0);
  // The file exists, so there is no Retry question. The failure becomes the single topic of the
  // help window instead.
  EXPECT_TRUE(ui().dialogs.empty());
  ASSERT_TRUE(UiHelp.open);
  ASSERT_EQ(UiHelp.topics.size(), 1u);
  EXPECT_EQ(UiHelp.topics[0].title, "Help File Failure");
  EXPECT_NE(UiHelp.topics[0].text.find("line 1: not a Zandrel 2 help file"), std::string::npos);
  UiHelpClose();
}

TEST(DisplayModeMenu, ListsFourByThreeModesFromSixForty) {
  MenuReset();
  Prefs.fullScreen = 1;
  Gfx.mode = {800, 600, 16, 0};
  // Three of the six are kept. 640x400 is not 4:3, 512x384 is but lies below 640x480, and the
  // 24-bit mode is left out for its depth.
  const std::vector<DisplayMode> modes = {{640, 480, 8, 0},  {640, 400, 8, 0}, {800, 600, 16, 0},
                                          {512, 384, 16, 0}, {800, 600, 24, 0}, {1024, 768, 16, 60}};
  const MenuHandle popup = AppBuildDisplayModeMenu(1, modes.data(), static_cast<uint32_t>(modes.size()));
  // The desktop item, a separator and three modes.
  ASSERT_EQ(MenuItemCount(popup), 5);
  EXPECT_EQ(MenuItemAt(popup, 0).text, "Desktop Window");
  EXPECT_TRUE(MenuItemAt(popup, 1).separator);
  EXPECT_EQ(MenuItemAt(popup, 2).text, "640x480 8 bpp");
  EXPECT_EQ(MenuItemAt(popup, 3).text, "800x600 16 bpp");
  EXPECT_EQ(MenuItemAt(popup, 4).text, "1024x768 16 bpp 60 Hz");
  EXPECT_EQ(MenuItemAt(popup, 4).id, kAppDisplayModeCommand + 4);
  // The index counts menu positions, not modes: 800x600 is the second mode but stands at position
  // 3, after the desktop item and the separator. Command ids and AppDisplayModeAt use the same
  // count.
  EXPECT_EQ(AppDisplayModeIndex.load(), 3);
  EXPECT_TRUE(MenuItemAt(popup, 3).checked);
  EXPECT_EQ(AppDisplayModeAt(4).width, 1024u);

  // Rebuilt in place: the stored mode is no longer offered, so the game starts windowed.
  Gfx.mode = {1280, 1024, 16, 0};
  // The same handle must come back with the same five items; appending to the old popup would
  // double them.
  EXPECT_EQ(AppBuildDisplayModeMenu(0, modes.data(), static_cast<uint32_t>(modes.size())), popup);
  EXPECT_EQ(MenuItemCount(popup), 5);
  EXPECT_EQ(AppDisplayModeIndex.load(), -1);
  // It was 1 at the top of the test, so the rebuild itself switched the stored preference to
  // windowed.
  EXPECT_EQ(Prefs.fullScreen, 0u);
  EXPECT_TRUE(MenuItemAt(popup, 0).checked);
  MenuReset();
  Gfx = GfxState{};
}

TEST(DisplayModeMenu, ThirtyTwoModesFitBesideTheDesktopItem) {
  MenuReset();
  std::vector<DisplayMode> modes(40, DisplayMode{640, 480, 16, 0});
  const MenuHandle popup = AppBuildDisplayModeMenu(1, modes.data(), static_cast<uint32_t>(modes.size()));
  // Of the 40 modes 32 are kept, and with the desktop item and the separator that makes 34. Equal
  // modes are not merged.
  EXPECT_EQ(MenuItemCount(popup), 34);
  EXPECT_EQ(AppDisplayModeAt(33).width, 640u);
  // Position 34 is one past the last item, and asking for it gives an empty mode with width 0.
  EXPECT_EQ(AppDisplayModeAt(34).width, 0u);
  MenuReset();
}

}  // namespace

TEST_F(MainWindowTest, ANewGameForTwoPlayersNamesTheSecondSideAfterTheSecondPlayer) {
  const TempDir folder;
  // The folder is set before the load so that the test works on an empty database in a temporary
  // folder.
  PlayerDbSetFolder(folder.path);
  PlayerDbLoad();
  PlayerDbFindOrAdd("Ann", 0);
  PlayerDbFindOrAdd("Cy", 0);
  PlayerSlotAssign("Ann", 0, 0);
  Prefs.playerName = "Ann";
  // Starts with the wrong name, so the check at the end shows that the command has replaced it.
  Hud.sideNames[1] = "Ann";
  GameSetup.playMode = kRefTwoPlayers;  // what Game Setup chose; the scripted UI answers it with OK
  DlgHostInstall();
  DlgHostExpect(181, [](DlgWindow* d) {
    // Ann already holds the first slot, so the list for the second player must leave her out and
    // Cy stands at index 0.
    ASSERT_EQ(DlgItem(d, 1066)->items, std::vector<std::string>{"Cy"});
    DlgInputListClick(d, 1066, 0, true);
  });
  AppWndProc(WM_COMMAND, IDM_NEW_GAME, 0);
  EXPECT_EQ(PlayerSlotName(1), "Cy");
  EXPECT_EQ(Hud.sideNames[1], "Cy");
  // The database and its load message are not part of the fixture's own teardown calls, so the
  // test clears both here.
  PlayerDbFree();
  PlayerDbTakeLoadMessage();
}
