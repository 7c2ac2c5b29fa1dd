/*
 * Runs the main window on the UI thread: it builds the menu, answers window messages and turns the
 * player's choices into messages for the game thread. AppWndProc is the entry; it sends menu
 * commands to Command and the WM_USER range to UserMessage. Dialogs run here, and their results
 * are posted in the order the game has to apply them. AppResumePending is how a command asks for
 * the paused game to go on; commands that need the pause to last clear it or leave it as it was.
 * AppWindow holds the state shared between these calls.
 */
#include "app/main_window.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/app_main.h"
#include "app/display_modes.h"
#include "app/game_files.h"
#include "app/game_links.h"
#include "app/game_loop.h"
#include "app/game_messages.h"
#include "app/game_start.h"
#include "app/help.h"
#include "app/match_link.h"
#include "app/menu_predicates.h"
#include "app/messages.h"
#include "app/shell.h"
#include "display/cd_audio.h"
#include "display/fonts.h"
#include "physics/clock.h"
#include "physics/trace.h"
#include "platform/ui_frame.h"
#include "platform/window_messages.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/play_control.h"
#include "referee/ball_masks.h"
#include "render/renderer_binding.h"
#include "referee/match_state.h"
#include "resources/string_table.h"
#include "platform/dialog.h"
#include "ui/dlg_call_shot.h"
#include "ui/dlg_catalogue.h"
#include "ui/dlg_game_setup.h"
#include "ui/player_db.h"

AppWindowState AppWindow;

namespace {
constexpr int32_t kButtonFirst = 1037, kButtonSecond = 1038;
constexpr int32_t kButtonRetry = 1;  // a Retry/Cancel box's Retry is its OK button
constexpr uint32_t kEscResumeAfterMs = 250;
constexpr uint32_t kTermWaitMs = 2000;
constexpr uint32_t kStringPassPushOut = 58121, kStringPushOut = 58119;

// Indexes both AppWindow.popups and the titles in AppBuildMenu, so the order here is the order on
// the menu bar.
enum Popup : int { kFile, kOptions, kPreferences, kVideos, kHelp };

struct MenuEntry {
  uint32_t id;  // 0: a separator
  const char* text;
};

int32_t Dialog(uint16_t id, DlgProcedure proc = DlgAcknowledgeProc, intptr_t param = 0) {
  return AppShell.host.dialogBox(id, proc, param);
}

// confirm N: the game message only for a result above 0.
void Confirm(uint16_t dialog, uint32_t message, uintptr_t w = 0) {
  // A refusal posts nothing, but the game is resumed either way.
  if (Dialog(dialog) > 0) AppPostGameMessage(message, w, 0);
  AppResumePending = 1;
}

void PostGame(uint32_t message, uintptr_t w = 0) {
  AppPostGameMessage(message, w, 0);
  AppResumePending = 1;
}

// The pairs are inclusive: 40063 is a movie and 40064, which lies between two ranges, is not. The
// closing pair of zeros is skipped by the test on r[0], so an id of 0 does not match it.
bool IsMovieCommand(uint32_t id) {
  static constexpr std::array<std::array<uint32_t, 2>, 13> kRanges = {{{40013, 40013}, {40052, 40063}, {40065, 40072},
      {40074, 40077}, {40079, 40080}, {40082, 40089}, {40091, 40094}, {40096, 40099}, {40101, 40106},
      {40108, 40114}, {40116, 40119}, {40153, 40182}, {0, 0}}};
  for (const auto& r : kRanges)
    if (id >= r[0] && id <= r[1] && r[0] != 0) return true;
  return false;
}

// Puts the dialog between GM_DIALOG_OPEN 1 and GM_DIALOG_OPEN 0, with the messages for the answer
// posted before the closing one. Where a decision ends with GM_DECISION_DONE, that follows the
// rerack or change of turn it belongs to, so the order of the posts matters. A box closed without
// either button counts as neither, which in some cases still has an effect.
void Wrapped(uint16_t dialog, uint32_t command) {
  AppPostGameMessage(GM_DIALOG_OPEN, 1, 0);
  const int32_t r = Dialog(dialog, DlgProcedureFor(dialog));
  switch (command) {
    // Any answer but the first button spots the 8 ball.
    case 103: AppPostGameMessage(r == kButtonFirst ? GM_RERACK : GM_SPOT_BALL, r == kButtonFirst ? 0 : 8, 0); break;
    case 105: if (r == kButtonFirst) AppPostGameMessage(GM_BALL_IN_HAND, 0, 0); break;
    // Both buttons rerack and the second also changes the turn. With neither, GM_DECISION_DONE
    // goes out alone.
    case 106:
      if (r == kButtonFirst || r == kButtonSecond) AppPostGameMessage(GM_RERACK, 0, 0);
      if (r == kButtonSecond) AppPostGameMessage(GM_CHANGE_TURN, 0, 0);
      AppPostGameMessage(GM_DECISION_DONE, 0, 0);
      break;
    // Declining the rerack puts the cue ball in the kitchen in game types 4, 5, 6 and 9; in the
    // others the decision simply ends.
    case 107: {
      const int type = RefMatch.gameType;
      if (r == kButtonFirst) AppPostGameMessage(GM_RERACK, 0, 0);
      else if (type == 4 || type == 5 || type == 6 || type == 9) AppPostGameMessage(GM_CUE_BALL_IN_KITCHEN, 0, 0);
      AppPostGameMessage(GM_DECISION_DONE, 0, 0);
      break;
    }
    case 109: if (r == kButtonFirst) AppPostGameMessage(GM_CUE_BALL_IN_KITCHEN, 0, 0); break;
    case 110:
      if (r == kButtonFirst) {
        AppPostGameMessage(GM_RERACK, 0, 0);
        AppPostGameMessage(GM_CHANGE_TURN, 0, 0);
      }
      AppPostGameMessage(GM_DECISION_DONE, 0, 0);
      break;
    case 111:
      if (r == kButtonFirst) AppPostGameMessage(GM_CHANGE_TURN, 0, 0);
      AppPostGameMessage(GM_DECISION_DONE, 0, 0);
      break;
    default: break;
  }
  AppPostGameMessage(GM_DIALOG_OPEN, 0, 0);
}

// Returns true for each id it knows, 104 included although that opens nothing, so Command stops
// there. 103 and 105 share dialog 153, and Wrapped tells them apart by the command.
bool Decision(uint32_t id) {
  switch (id) {
    case 103: Wrapped(153, id); break;
    case 104: break;
    case 105: Wrapped(153, id); break;
    case 106: Wrapped(213, id); break;
    case 107: Wrapped(216, id); break;
    case 108: Dialog(292, DlgProcedureFor(292), 1); break;
    case 109: Wrapped(327, id); break;
    case 110: Wrapped(364, id); break;
    case 111: Wrapped(366, id); break;
    default: return false;
  }
  AppResumePending = 1;
  return true;
}

// A cancelled choice posts nothing. Resuming the game is left to the caller.
void Browse(LinkBrowse kind, uint32_t message) {
  std::string path;
  if (!LinkBrowseFile(kind, path)) return;
  AppPostPathMessage(message, 0, path);
}

// Each Retry looks for the file again, so it can be put in place while the box is up. Any other
// answer gives up and resumes the game.
void Help() {
  const std::filesystem::path path = AppInstallDir / kHelpFileName;
  while (!AppFileExists(path)) {
    if (Dialog(363) != kButtonRetry) {
      AppResumePending = 1;
      return;
    }
  }
  // The game stays paused while the help is up; closing it resumes the game as Esc does.
  HelpShow(path, IDM_RETURN_TO_GAME_ESC);
  AppResumePending = 0;
}

// The offset from kAppDisplayModeCommand is the mode number, 0 to 99, so base + 3 asks for mode 3.
// Offset 0 means the desktop window unless the 3D device is separate; then it is mode 0 like any
// other. Choosing the full-screen mode already in use posts nothing but still resumes the game.
// Ids outside the range are ignored.
void DisplayModeCommand(uint32_t id) {
  if (id < kAppDisplayModeCommand || id >= kAppDisplayModeCommand + 100) return;
  if (id == kAppDisplayModeCommand && !DrvFlags.separate3DDevice) {
    AppPostGameMessage(GM_DESKTOP_WINDOW, 0, 0);
  } else {
    const int32_t n = static_cast<int32_t>(id - kAppDisplayModeCommand);
    if (!(n == AppDisplayModeIndex && GameFullScreen())) AppPostGameMessage(GM_FULL_SCREEN, static_cast<uintptr_t>(n), 0);
  }
  AppResumePending = 1;
}

// Fixed commands come first and return from the switch. What is left is tried as a movie, then as
// a referee decision, then as a display mode, and an id that fits none of them has no effect.
void Command(uint32_t id) {
  switch (id) {
    case IDM_NEW_GAME: AppNewGame(); return;
    // The game resumes here even when the choice is cancelled, unlike for a scene.
    case IDM_LOAD_GAME: Browse(LinkBrowse::Open, GM_LOAD_FILE); AppResumePending = 1; return;
    case IDM_SAVE_GAME: {
      std::string path;
      if (LinkBrowseFile(LinkBrowse::Save, path)) GameFileSave(path);
      AppResumePending = 1;
      return;
    }
    case IDM_TOURNAMENT_SETUP: GameTournamentSetup(); AppResumePending = 1; return;
    case IDM_LOAD_SCENE: {
      std::string path;
      if (!LinkBrowseFile(LinkBrowse::Scene, path)) return;  // cancelled: the game stays paused
      AppPostPathMessage(GM_LOAD_SCENE, 0, path);
      AppResumePending = 1;
      return;
    }
    case IDM_PLAYER_STATS: Dialog(189, DlgProcedureFor(189)); AppResumePending = 1; return;
    case IDM_VIDEO_STATS: Dialog(160, DlgProcedureFor(160)); AppResumePending = 1; return;
    case IDM_DEMO: PostGame(GM_DEMO); return;
    case IDM_RETURN_TO_GAME_ESC: case IDM_TOURNAMENT_DRAW_SHEET: AppResumePending = 1; return;
    // Only posts WM_CLOSE, whose handler asks the question and decides on GM_EXIT. The pause is
    // kept until then.
    case IDM_EXIT:
      AppPostWindowMessage(WM_CLOSE, 0, 0);
      AppResumePending = 0;
      return;
    case IDM_QUIT_MATCH: Confirm(310, GM_QUIT_MATCH); return;
    case IDM_CHANGE_TURN: Confirm(150, GM_CHANGE_TURN); return;
    case IDM_KIBITZ: PostGame(GM_KIBITZ); return;
    case IDM_CALL_SHOT:
      Dialog(202, DlgProcedureFor(202), 0);
      AppResumePending = 1;
      return;
    case IDM_MISCALL: Confirm(149, GM_MISCALL); return;
    case IDM_PUSH_OUT: PostGame(GM_PUSH_OUT); return;
    case IDM_CALLED_SAFETY: PostGame(GM_CALLED_SAFETY); return;
    case IDM_DRAW_GAME: Confirm(152, GM_DRAW_GAME); return;
    case IDM_RESIGN_GAME: Confirm(151, GM_RESIGN_GAME); return;
    // The lowest ball is looked up before the box opens, as arguments are evaluated before the
    // call, so the ball posted is the one that was lowest when the command was chosen.
    case IDM_SPOT_LOWEST: Confirm(367, GM_SPOT_BALL, static_cast<uintptr_t>(RefLowestBallOnTable())); return;
    case IDM_SPOT_POCKET_BALLS: Dialog(131, DlgProcedureFor(131)); AppResumePending = 1; return;
    case IDM_PREFS_GAME: Dialog(294, DlgProcedureFor(294)); AppResumePending = 1; return;
    case IDM_STATUS_FONT: FontChooseStatus(1, AppShell.desktopWidth); AppResumePending = 1; return;
    case IDM_CHAT_FONT: AppResumePending = 1; return;  // the chat font chooser comes with the chat console
    case IDM_CD_CONTROL: Dialog(163, DlgProcedureFor(163)); AppResumePending = 1; return;
    case IDM_KEY_REMAPPER: Dialog(178, DlgProcedureFor(178)); AppResumePending = 1; return;
    case IDM_SET_USER_VIEW: PostGame(GM_SET_USER_VIEW); return;
    case IDM_SET_ADVERSARY_VIEW: PostGame(GM_SET_ADVERSARY_VIEW); return;
    case IDM_RETURN_TO_GAME: PostGame(GM_PLAY_VIDEO, IDM_RETURN_TO_GAME); return;
    case IDM_HELP_TOPICS: Help(); return;
    case IDM_ABOUT: Dialog(103, DlgProcedureFor(103)); AppResumePending = 1; return;
    default: break;
  }
  // The video is posted first, then the controller is opened if it is not up yet; the flag
  // prevents a second one. The game stays paused while videos are in use.
  if (IsMovieCommand(id)) {
    AppPostGameMessage(GM_PLAY_VIDEO, id, 0);
    if (!AppWindow.videoControllerOpen) {
      LinkOpenVideoController();
      AppWindow.videoControllerOpen = true;
    }
    AppResumePending = 0;
    return;
  }
  if (Decision(id)) return;
  DisplayModeCommand(id);
}

bool FullScreenNow() { return GameFullScreen(); }

// Runs the dialog requested by GameAskLogon. The quit flag is read and cleared in one step, so it
// cannot affect a later logon.
void Logon() {
  Dialog(181, DlgProcedureFor(181));
  // Quitting the first logon ends the program the normal way, so the game thread saves and stops first.
  if (std::exchange(AppWindow.logonQuit, false)) {
    AppPostGameMessage(GM_EXIT, 0, 0);
    return;
  }
  AppPostGameMessage(GM_LOGGED_ON, 0, 0);
}

// Answers the message GameTerm posts at its end. The game thread gets GM_QUIT and up to 2000 ms to
// finish; after a time-out the program quits all the same, with only a trace line to show for it.
void Term() {
  DebugTrace(1, "WM_USER_TERM received");
  AppPostGameMessage(GM_QUIT, 0, 0);
  if (!AppGameThreadWaitMs(kTermWaitMs)) DebugTrace(1, "Game Thread Wait For Terminate Timed Out!!!!!!!!!!!!!!!!");
  AppPostQuit();
}

void LoadHandoff() {
  const std::string path = AppTakeHandoffPath();
  if (!path.empty()) AppPostPathMessage(GM_LOAD_FILE, 0, path);
}

bool UserMessage(uint32_t message, uintptr_t w, intptr_t l) {
  switch (message) {
    case WM_USER_PAUSE_FOR_MENU:
      // The time of the pause is kept for EscapeResume, which ignores Esc for a short while after
      // it.
      AppWindow.pauseTimeMs = ClockNowMs();
      AppPresentByBlit = 1;
      PlayInputSetActive(0);
      AppSetUIPaused(1);
      return true;
    case WM_USER_INIT_RESULT: AppWindow.initResult = static_cast<int32_t>(l); return true;
    case WM_USER_REMAP_KEY: LinkPostRemapKey(l); return true;
    case WM_USER_CLOSE_CALL_SHOT: DlgCallShotCloseRequested(); return true;
    case WM_USER_LOGON: Logon(); return true;
    case WM_USER_CALL_SHOT: {
      static constexpr std::array<uint16_t, 3> kDialogs = {212, 215, 365};
      // A kind outside 0 to 2 is treated as 0, so l = 5 opens dialog 212. The dialog parameter is
      // 1 for kind 2 alone.
      const size_t kind = l >= 0 && l <= 2 ? static_cast<size_t>(l) : 0;
      Dialog(kDialogs[kind], DlgProcedureFor(kDialogs[kind]), kind == 2 ? 1 : 0);
      AppResumePending = 1;
      return true;
    }
    case WM_USER_TERM: Term(); return true;
    case WM_USER_VIDEO_ENABLE: if (AppWindow.videoControllerOpen) LinkEnableVideoControl(w != 0); return true;
    case WM_USER_VIDEO_CLOSE: if (AppWindow.videoControllerOpen) LinkPostToVideoController(1); return true;
    case WM_USER_OFFER_RESTORE:
      // The question is asked only if there is an autosave to load; the dialog is not reached
      // without the file.
      if (AppFileExists(AppShell.autosavePath) && AppAskDialog(325) != 0)
        AppPostPathMessage(GM_LOAD_FILE, 0, AppShell.autosavePath);
      return true;
    case WM_USER_MODE_MENU: AppBuildDisplayModeMenu(0); return true;
    case WM_USER_VIDEO_PLAY: if (AppWindow.videoControllerOpen) LinkPostToVideoController(1160); return true;
    case WM_USER_VIDEO_PAUSE: if (AppWindow.videoControllerOpen) LinkPostToVideoController(1163); return true;
    case WM_USER_VIDEO_STOP: if (AppWindow.videoControllerOpen) LinkPostToVideoController(1164); return true;
    case WM_USER_LOAD_HANDOFF: LoadHandoff(); return true;
    // Whatever is not handled above goes on to AppHandleWindowRequest, and its answer becomes the
    // result.
    default: return AppHandleWindowRequest({message, w, l});
  }
}

// Esc resumes a paused game unless a chat line is being typed or a movie mode is on. The delay
// keeps the key press that opened the pause from ending it: with a pause at 1000 ms, Esc at 1250
// is still ignored and at 1251 it counts.
void EscapeResume(uint32_t vk) {
  if (vk == VK_ESCAPE && !Keyboard.chatTyping && AppUIPaused && GameLoop.movieMode == 0 &&
      ClockNowMs() - AppWindow.pauseTimeMs > kEscResumeAfterMs)
    AppResumePending = 1;
}
}  // namespace

void AppWindowReset() {
  AppWindow.pauseTimeMs = 0;
  AppWindow.initResult = 0;
  AppWindow.windowCreating = false;
  AppWindow.videoControllerOpen = false;
  AppWindow.quitPosted = false;
  AppWindow.logonQuit = false;
  AppWindow.modalDepth = 0;
  AppWindow.popups.fill(kMenuNone);
}

// initPopUpMenu addresses the entries by position, and separators count. Demo, for instance, is
// position 11 of the File menu because four separators and seven commands come before it. Adding,
// removing or moving an entry here means changing the positions there as well.
void AppBuildMenu() {
  static constexpr std::array<const char*, 5> kTitles = {"&File", "&Options", "&Preferences", "&Videos", "&Help"};
  static const std::vector<MenuEntry> kFileItems = {{IDM_NEW_GAME, "&New Game..."}, {IDM_LOAD_GAME, "&Load Game..."},
      {IDM_SAVE_GAME, "&Save Game..."}, {0, nullptr}, {IDM_TOURNAMENT_SETUP, "&Tournament Setup..."}, {0, nullptr},
      {IDM_LOAD_SCENE, "Load S&cene..."}, {0, nullptr}, {IDM_PLAYER_STATS, "&Player Statistics..."},
      {IDM_VIDEO_STATS, "&Video Statistics..."}, {0, nullptr}, {IDM_DEMO, "&Demo"},
      {IDM_RETURN_TO_GAME_ESC, "&Return to Game  (Esc)"}, {0, nullptr}, {IDM_EXIT, "E&xit"}};
  static const std::vector<MenuEntry> kOptionsItems = {{IDM_QUIT_MATCH, "&Quit Match"}, {IDM_CHANGE_TURN, "Change &Turn"},
      {IDM_KIBITZ, "&Kibitz Shot"}, {IDM_CALL_SHOT, "&Call Shot..."}, {IDM_MISCALL, "&Miscall"},
      {IDM_PUSH_OUT, "&Push Out"}, {IDM_CALLED_SAFETY, "Called &Safety"}, {IDM_DRAW_GAME, "&Draw Game"},
      {IDM_RESIGN_GAME, "&Resign Game"}, {IDM_SPOT_LOWEST, "Spot &Lowest Ball"},
      {IDM_TOURNAMENT_DRAW_SHEET, "Tournament Draw S&heet..."}, {0, nullptr},
      {IDM_SPOT_POCKET_BALLS, "Spot/Pocket &Balls..."}};
  static const std::vector<MenuEntry> kPreferencesItems = {{IDM_PREFS_GAME, "&Game..."},
      {IDM_STATUS_FONT, "&Status Font..."}, {IDM_CHAT_FONT, "&Chat Font..."}, {IDM_CD_CONTROL, "C&D Control..."},
      {IDM_KEY_REMAPPER, "&Key Remapper..."}, {0, nullptr}, {IDM_SET_USER_VIEW, "Set &Momentary User View"},
      {IDM_SET_ADVERSARY_VIEW, "Set &Adversary Shooting View"}};
  static const std::vector<MenuEntry> kTricks = {{40119, "&Introduction"}, {40052, "Timed &Bank"}};
  static const std::vector<MenuEntry> kTechniques = {{40153, "&Vertical Lines"}, {40154, "&Cue Ball Control"}};
  static const std::vector<MenuEntry> kHelpItems = {{IDM_HELP_TOPICS, "&Help Topics"}, {IDM_ABOUT, "&About"}};
  auto fill = [](MenuHandle menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) e.id == 0 ? MenuAppendSeparator(menu) : MenuAppendItem(menu, e.id, e.text);
  };
  // The old menu is dropped before new popups are made, so the handles stored in AppWindow.popups
  // are the current ones.
  MenuReset();
  for (size_t i = 0; i < kTitles.size(); ++i) {
    AppWindow.popups[i] = MenuCreatePopup();
    MenuAppendPopup(kMenuBar, AppWindow.popups[i], kTitles[i]);
  }
  fill(AppWindow.popups[kFile], kFileItems);
  fill(AppWindow.popups[kOptions], kOptionsItems);
  fill(AppWindow.popups[kPreferences], kPreferencesItems);
  const MenuHandle tricks = MenuCreatePopup(), techniques = MenuCreatePopup();
  fill(tricks, kTricks);
  fill(techniques, kTechniques);
  MenuAppendPopup(AppWindow.popups[kVideos], tricks, "&Trick Shots");
  MenuAppendPopup(AppWindow.popups[kVideos], techniques, "T&echniques");
  MenuAppendSeparator(AppWindow.popups[kVideos]);
  MenuAppendItem(AppWindow.popups[kVideos], IDM_RETURN_TO_VIDEO, "Return to &Video");
  MenuAppendSeparator(AppWindow.popups[kVideos]);
  MenuAppendItem(AppWindow.popups[kVideos], IDM_RETURN_TO_GAME, "Return To &Game");
  fill(AppWindow.popups[kHelp], kHelpItems);
}

// Needs the menu to be built, since the label is read from it. The plain label is stored once and
// the key text is added to a copy, so a call after a key change replaces the shortcut instead of
// adding another: "&Miscall" with a key shown as M becomes "&Miscall", a tab and "M". Actions with
// a negative menuCommand have no menu entry.
void AppInitKeyMapMenuTexts() {
  for (KeyActionEntry& entry : KeyActionTable.actions) {
    if (entry.menuCommand < 0) continue;
    const auto id = static_cast<uint32_t>(entry.menuCommand);
    if (entry.menuText.empty()) entry.menuText = MenuText(id);
    MenuSetText(id, entry.menuText + "\t" + KeyCodeToText(entry.key));
  }
}

// Runs when a popup is about to open, so the entries follow the state of the match at that moment.
// The handle tells which popup it is, and the numbers are the positions laid down in AppBuildMenu,
// separators included.
void initPopUpMenu(MenuHandle menu) {
  const auto& p = AppWindow.popups;
  auto set = [menu](int position, uint32_t allowed) { MenuEnableAt(menu, position, allowed != 0); };
  if (menu == p[kFile]) {
    set(0, AppCanNewGame());
    set(1, AppCanLoadGame());
    set(2, AppCanSaveGame());
    set(4, AppCanTournamentSetup());
    set(11, AppCanDemo());
  } else if (menu == p[kOptions]) {
    set(0, AppCanQuitMatch());
    set(1, AppCanChangeTurn());
    set(2, AppCanKibitzShot());
    set(3, AppCanCallShot());
    set(4, AppCanMiscall());
    const uint32_t flags = AppMatchNow().ruleFlags;
    for (KeyActionEntry& entry : KeyActionTable.actions) {
      // The push-out label depends on the rule flags, so it is set again on opening, together with
      // its shortcut. With flags 0x30, for example, the entry gets the text for 0x20 and, through
      // 0x10, a check mark.
      if (entry.menuCommand != static_cast<int32_t>(IDM_PUSH_OUT)) continue;
      if (AppCanPushOut()) {
        entry.menuText = std::string(ResLoadString((flags & 0x20) ? kStringPassPushOut : kStringPushOut));
        MenuSetText(IDM_PUSH_OUT, entry.menuText + "\t" + KeyCodeToText(entry.key));
      } else {
        entry.menuText = std::string(ResLoadString(kStringPushOut));
      }
    }
    set(5, AppCanPushOut());
    // The mark needs both the flag and an enabled entry, so a greyed push-out is shown unchecked.
    MenuCheckAt(menu, 5, AppCanPushOut() && (flags & 0x10));
    set(6, AppCanCalledSafety());
    MenuCheckAt(menu, 6, AppCanCalledSafety() && (flags & 0x08));
    set(7, AppCanDrawGame());
    set(8, AppCanResignGame());
    set(9, AppCanSpotLowestBall());
    set(10, AppCanTournamentDrawSheet());
    set(12, AppCanSpotPocketBalls());
  } else if (menu == p[kPreferences]) {
    set(7, AppCanSetAdversaryView());
  } else if (menu == p[kVideos]) {
    set(0, AppCanPlayVideos());
    set(1, AppCanPlayVideos());
    set(3, AppCanReturnToVideo());
    set(5, AppCanReturnToGame());
  } else if (menu != p[kHelp] && menu != AppDisplayModes.popup) {
    // The Help and display-mode popups have nothing to update here and pass silently; another
    // handle is traced and left unchanged.
    DebugTrace(1, "initPopUpMenu:  Unknown menu being accessed");
  }
}

// Shows the setup dialog until a match is started or the setup is cancelled; backing out of the
// choice of opponent leads back to the setup. The result is below 1 after a cancel, otherwise that
// of posting GM_START_MATCH.
int32_t AppNewGame() {
  int32_t result = 0;
  for (;;) {
    result = Dialog(154, DlgProcedureFor(154));
    if (result < 1) break;
    // A computer shot still pending belongs to the old match, so it is called off before any
    // message for the new one is posted.
    if (PlayControl.computerShotPending) {
      PlayControl.computerShotPending = 0;
      LinkCOThink(2);
    }
    // Posted on every accepted setup, so it can go out more than once if the choice of opponent is
    // then cancelled.
    AppPostGameMessage(GM_TABLE_OPTIONS, 0, 0);
    const auto mode = static_cast<RefPlayMode>(GameSetup.playMode);
    bool chosen = true;
    if (mode == kRefVsComputer && !RefMatch.bothComputers) {
      chosen = LinkDlgSelectOpponent();
      if (chosen) LinkSetSecondSideName(PlayerSlotName(1).c_str());
    } else if (mode == kRefTwoPlayers) {
      chosen = LinkDlgLogonSecondPlayer();
      if (chosen) LinkSetSecondSideName(PlayerSlotName(1).c_str());
    } else if (mode == kRefPracticeAlone) {
      // Practising alone leaves slot 1 empty, and the second side carries the first player's name.
      PlayerSlotClear(1);
      LinkSetSecondSideName(PlayerSlotName(0).c_str());
    } else if (mode == kRefNoReferee || mode == kRefSharkSkinsPlay) {
      PlayerSlotClear(1);
    } else {
      chosen = false;
    }
    if (!chosen) continue;
    result = AppPostGameMessage(GM_START_MATCH, 0, 0);
    AppMatchEndTournament();
    break;
  }
  AppResumePending = 1;
  return result;
}

// The loops end once the queue is empty; dialogs still open end with it, as their own loops would.
void AppPostQuit() {
  AppWindow.quitPosted = true;
  for (DlgWindow* dialog : DlgRuntime.open) DlgEnd(dialog, 0);
}

// Handles the window's messages, largely by posting them on to the game thread. The result is 0
// except for WM_SETCURSOR.
intptr_t AppWndProc(uint32_t message, uintptr_t w, intptr_t l) {
  switch (message) {
    case WM_MOVE: case WM_SIZE:
      // A minimised window halts the game, whether the window says so itself or the size message
      // does. In a window, moves and size changes both go on as WM_MOVE; in full screen they are
      // dropped.
      if (UiWindowMinimised() || (message == WM_SIZE && w == kSizeMinimized)) {
        DebugTrace(1, "ZD Minimized Pausing");
        AppHalt();
      } else if (!FullScreenNow()) {
        AppPostGameMessage(WM_MOVE, w, l);
      }
      return 0;
    case WM_ACTIVATE: AppPostGameMessage(WM_ACTIVATE, AppActive, 0); return 0;
    case WM_PAINT:
      if (AppUIWaiting) GamePaint();
      else AppPostGameMessage(WM_PAINT, 0, 0);
      return 0;
    case WM_CLOSE: {
      // Asked by the system, the program ends without asking and without the exit screen.
      const bool system = l == kCloseWithoutAsking;
      const uint32_t r = system ? 1 : AppConfirmExit();
      // An agreed exit sets the resume flag and posts GM_EXIT, with 1 when the system asked. After
      // a refusal the game resumes too, unless it is halted, in which case the flag stays 0.
      AppResumePending = r;
      if (r) AppPostGameMessage(GM_EXIT, system ? 1 : 0, 0);
      else if (!AppHalted) AppResumePending = 1;
      return 0;
    }
    case WM_ACTIVATEAPP:
      // A minimised window does not count as active, even if the message says the program is.
      AppActive = (w != 0 && !UiWindowMinimised()) ? 1 : 0;
      AppPostGameMessage(WM_ACTIVATEAPP, AppActive, 0);
      return 0;
    // The cursor is hidden only while the game is being played: the window exists, the program is
    // active and the game is not paused.
    case WM_SETCURSOR: UiSetCursorHidden(!AppWindow.windowCreating && AppActive && !AppUIPaused); return 1;
    case WM_KEYDOWN:
      // During play the keys are not handled here. Typing in the chat gets past this test, but
      // EscapeResume then refuses it by its own.
      if (!AppUIPaused && !Keyboard.chatTyping) return 0;
      EscapeResume(static_cast<uint32_t>(w));
      return 0;
    case WM_SYSKEYDOWN:
      if (!AppUIPaused) return 0;
      EscapeResume(static_cast<uint32_t>(w));
      return 0;
    case WM_CHAR:
      if (Keyboard.chatTyping) AppPostGameMessage(GM_CHAT_CHAR, w, WM_CHAR);
      // Stored for each character, chat or not, because GameShowExitScreen waits for it to become
      // non-zero.
      GameStart.lastChar = static_cast<uint32_t>(w);
      return 0;
    case WM_SYSKEYUP:
      // Enter released with Alt held switches the display mode.
      if (w == VK_RETURN) {
        AppPostGameMessage(GM_TOGGLE_DISPLAY, 0, 0);
        AppResumePending = 1;
      }
      return 0;
    // The command id is the low 16 bits: 0x19C74 gives 0x9C74, which is 40052.
    case WM_COMMAND: Command(static_cast<uint32_t>(w & 0xFFFF)); return 0;
    case WM_INITMENUPOPUP: initPopUpMenu(static_cast<MenuHandle>(w)); return 0;
    case WM_ENTERMENULOOP: DebugTrace(1, "WM_ENTERMENULOOP: wParam=%d", static_cast<int>(w)); return 0;
    case WM_EXITMENULOOP:
      DebugTrace(1, "WM_EXITMENULOOP: wParam=%d", static_cast<int>(w));
      AppShell.host.redrawWindow();
      return 0;
    case WM_DROPFILES: {
      // An over-long path is refused: cut short, it could name another file.
      const std::string path = UiTakeDroppedPath();
      if (!path.empty() && path.size() <= kAppPathMax) AppPostPathMessage(GM_LOAD_FILE, 0, path);
      // The window is raised and the game resumed even when the dropped path was refused.
      UiRaiseWindow();
      AppResumePending = 1;
      return 0;
    }
    case WM_QUERYNEWPALETTE: AppPostGameMessage(WM_QUERYNEWPALETTE, 0, 0); return 0;
    case WM_USER_CLOSE_CALL_SHOT: DlgCallShotCloseRequested(); return 0;
    default: break;
  }
  // The range test relies on the numbering of these messages: a new one must lie between
  // WM_USER_PAUSE_FOR_MENU and WM_USER_LOAD_HANDOFF to reach UserMessage. Anything outside is
  // ignored.
  if (message >= WM_USER_PAUSE_FOR_MENU && message <= WM_USER_LOAD_HANDOFF) UserMessage(message, w, l);
  return 0;
}
