/*
 * Builds the program's dialog templates in code, measured in dialog units, and hands them out by
 * id. The Add functions append finished templates to one vector; Message, StatsPage and CallShot
 * compute the layout where dialogs share a shape, and the others place their controls by hand or
 * in small loops. Templates() runs them all once, at the first lookup, and moves the results into
 * a map that ResFindDialog searches. Empty texts, disabled buttons and zero sizes are left to the
 * code that opens a dialog. A control id identifies a control only within its own template, since
 * many numbers are used again elsewhere.
 */
#include "resources/dialog_templates.h"

#include <algorithm>
#include <map>

#include "ui/dlg_small.h"

namespace {

using K = DlgKind;
// kOk and kCancel have the values of Windows' IDOK and IDCANCEL. The two choice ids serve buttons
// that are neither, so code reading an answer has to know which ids the dialog uses.
constexpr int32_t kOk = 1, kCancel = 2, kFirstChoice = 1037, kSecondChoice = 1038, kTextField = 1180;
constexpr int16_t kMargin = 7, kButtonW = 50, kButtonH = 14, kLineH = 10, kMessageW = 240;

// Rows of wrapped text take about four dialog units a character.
int16_t TextHeight(const std::string& text, int16_t width) {
  // Rows are counted paragraph by paragraph: each stretch between newlines is rounded up to whole
  // rows on its own, and the sum is turned into units at 10 a row.
  int16_t lines = 0;
  size_t start = 0;
  // The test is <= so that an empty text still makes one pass, and a text ending in a newline
  // counts the empty row after it. The last pass sets start to size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const auto chars = static_cast<int16_t>(end - start);
    // Rounds up. At a width of 226, 56 characters give (224 + 225) / 226 = 1 row and 57 give (228
    // + 225) / 226 = 2. An empty paragraph would come to 0, so the max keeps one row for it.
    lines = static_cast<int16_t>(lines + std::max<int16_t>(1, static_cast<int16_t>((chars * 4 + width - 1) / width)));
    start = end + 1;
  }
  return static_cast<int16_t>(lines * kLineH);
}

// The order of choices in a vector matters: Message and CallShot make the first one the default
// button and place the rest to its right.
struct Choice {
  int32_t id;
  std::string text;
};

// A dialog that shows lines of text over a centred row of buttons; the first button is the default.
// A line with id 1180 is the field a caller may fill.
DlgTemplate Message(uint16_t id, std::string caption, const std::vector<std::pair<int32_t, std::string>>& lines,
                    const std::vector<Choice>& buttons) {
  // The height stays 0 until the last control is placed, because it follows from the text. With
  // one short line, as in dialog 159, the text starts at 7, the buttons at 7 + 10 + 4 + 4 = 25,
  // and the height is 25 + 14 + 7 = 46.
  DlgTemplate t{id, std::move(caption), kMessageW, 0, {}};
  int16_t y = kMargin;
  const int16_t textW = kMessageW - 2 * kMargin;
  for (const auto& [lineId, text] : lines) {
    const int16_t h = TextHeight(text, textW);
    // The height comes from the text given here, so an empty field to be filled later reserves a
    // single row of 10 units. That field has the no-prefix flag because text such as a file name
    // may contain an ampersand, which captions here use to mark a shortcut letter.
    t.controls.push_back({lineId, K::Static, text, kMargin, y, textW, h, lineId == kTextField ? uint32_t{kDlgNoPrefix} : 0u});
    y = static_cast<int16_t>(y + h + 4);
  }
  y = static_cast<int16_t>(y + 4);
  const auto n = static_cast<int16_t>(buttons.size());
  // Centres the row with gaps of 6: two buttons take 106 of the 240 units and start at 67 and 123,
  // three start at 39, 95 and 151. Four still fit; a fifth would push the first one past the left
  // edge.
  int16_t x = static_cast<int16_t>((kMessageW - n * kButtonW - (n - 1) * 6) / 2);
  for (size_t i = 0; i < buttons.size(); ++i) {
    t.controls.push_back({buttons[i].id, K::Button, buttons[i].text, x, y, kButtonW, kButtonH,
                          i == 0 ? uint32_t{kDlgDefault} : 0u});
    x = static_cast<int16_t>(x + kButtonW + 6);
  }
  t.h = static_cast<int16_t>(y + kButtonH + kMargin);
  return t;
}

// These vectors are constructed during static initialisation, while the templates that copy them
// are built at the first lookup. A lookup made from another file's static initialiser could come
// too early and find them unconstructed.
const std::vector<Choice> kOkOnly = {{kOk, "OK"}};
const std::vector<Choice> kOkCancel = {{kOk, "OK"}, {kCancel, "Cancel"}};
// Retry has the id of OK, so its answer is read in the same way as that of kOkCancel.
const std::vector<Choice> kRetryCancel = {{kOk, "Retry"}, {kCancel, "Cancel"}};

// Gives each text the id -1, used here for plain labels. A dialog with a line to be filled, such
// as 313, has to spell out its pairs instead.
std::vector<std::pair<int32_t, std::string>> Lines(std::initializer_list<std::string> texts) {
  std::vector<std::pair<int32_t, std::string>> lines;
  for (const std::string& text : texts) lines.emplace_back(-1, text);
  return lines;
}

// Everything here goes through Message, so a changed text changes the height of its dialog with no
// other number to adjust.
void AddMessages(std::vector<DlgTemplate>& all) {
  const std::string cd = "Make sure the Zandrel 2 CDROM is in the CDROM drive.";
  all.push_back(Message(148, "Game Setup Acknowledge",
                        Lines({"Are you sure you want to cancel the current match and start a new one ?"}),
                        kOkCancel));
  // Questions that differ only in id and wording. OK comes first in kOkCancel and is therefore the
  // default button, for resigning and quitting too.
  for (const auto& [id, text] :
       std::vector<std::pair<uint16_t, std::string>>{{149, "Miscall Last Shot ?"}, {150, "Change Player Turn ?"},
                                                     {151, "Resign Game?"}, {152, "Draw Game?"},
                                                     {310, "Quit Match?"}, {367, "Spot Lowest Ball?"}})
    all.push_back(Message(id, "Acknowledge", Lines({text}), kOkCancel));
  // The newline splits the text into paragraphs of 31 and 46 characters. Each is within the 56
  // that a row holds, so the text control is 20 units high.
  all.push_back(Message(
      156, "Acknowledge", Lines({"The font selected is too large.\nChoose another font or Cancel the font dialog."}),
      kOkOnly));
  // Cancel is kSecondChoice (1038) here, not kCancel, so code that tests the answer for 2 would
  // miss it.
  all.push_back(Message(157, "Font Too Large",
                        Lines({"The current font is too large for the new video mode.",
                               "Choose New Font to change to another font or Cancel to return to the last video "
                               "mode."}),
                        {{kFirstChoice, "New Font"}, {kSecondChoice, "Cancel"}}));
  all.push_back(Message(159, "Exit", Lines({"Exit Zandrel 2?"}), kOkCancel));
  all.push_back(Message(161, "Movie Player File Failure", Lines({cd}), kRetryCancel));
  all.push_back(Message(363, "Help File Failure", Lines({cd}), kRetryCancel));
  all.push_back(Message(167, "Scene File Error",
                        Lines({"Scene file version is incorrect or scene file is corrupted"}), kOkOnly));
  all.push_back(Message(308, "Scene File Error", Lines({"This scene file requires Direct3D"}), kOkOnly));
  all.push_back(Message(309, "Scene File Error", Lines({"This scene file requires 8-bit color."}), kOkOnly));
  all.push_back(Message(328, "Scene File Error", Lines({"This scene file requires 16-bit color."}), kOkOnly));
  // Written as pairs because the second line needs the id kTextField, by which the name of the
  // file can be put in.
  all.push_back(Message(313, "Missing File",
                        {{-1, "Unable to load the following file.  Reinstall Zandrel 2"}, {kTextField, ""}},
                        kOkOnly));
  // Six paragraphs of 68 to 101 characters, which take two rows each. With the gap of 4 that is 24
  // units apiece, so the buttons sit at 7 + 6 * 24 + 4 = 155 and the dialog is 176 high.
  all.push_back(Message(
      324, "Warning",
      Lines({"Pentium Pro/II optimization may not work on your system and could cause your system to crash.",
             "It is recommended that you shut down all other applications before attempting to enable "
             "optimization.",
             "If your system crashes, optimization will be turned off on re-start.",
             "If you experience video problems, turn of optimization and reboot your system.",
             "If you turn off optimization, you must reboot your system before it's actually disabled.",
             "Some systems may already be optimized and no performance increase will occur."}),
      kOkCancel));
  // Restore takes the place of OK and keeps its id, so 1 is the answer that asks for the reload.
  all.push_back(Message(325, "Restore",
                        Lines({"Zandrel 2 was not shut down correctly.  Would you like to reload the start of the "
                               "last game being played?"}),
                        {{kOk, "Restore"}, {kCancel, "Cancel"}}));
  all.push_back(Message(369, "Sound Error",
                        Lines({"Sound Driver Allocated by Another Application",
                               "Zandrel 2 is running without sound. To get sound exit Zandrel 2, exit other "
                               "application, re-start Zandrel 2."}),
                        kOkOnly));
  all.push_back(Message(370, "Scene Resolution Error",
                        Lines({"Your video card does not have enough texture memory for this scene file."}),
                        kOkOnly));
  all.push_back(Message(
      183, "User Already Exists",
      Lines({"The user name you have entered already exists.  Please enter a different name."}), kOkOnly));
  // Start-up failures share one caption and offer only OK, as the text leaves nothing to choose.
  for (const auto& [id, text] : std::vector<std::pair<uint16_t, std::string>>{
           {214, "A problem was encountered while trying to initialize your video hardware.  Aborting Zandrel 2."},
           {326, "Not enough memory is available.  Try closing all other applications that are running.  Aborting "
                 "Zandrel 2."},
           {368, "Zandrel 2 requires DirectX 5 to run.  Please install DirectX 5 and try again.  Aborting "
                 "Zandrel 2."}})
    all.push_back(Message(id, "Zandrel Initialization Error", Lines({text}), kOkOnly));
  // The referee's decisions: the caption says what happened, the buttons what may be done about it.
  const std::vector<Choice> reRack = {{kFirstChoice, "Re-Rack"}, {kSecondChoice, "Play Current"}};
  // With no text lines the buttons move up to 7 + 4 = 11 and the dialog is just 32 units high.
  all.push_back(Message(153, "Eight Ball Made On Break", {}, reRack));
  // Three answers need a third id, so Play Current is kOk here, while in the two-button dialogs
  // around it the same caption is kSecondChoice. The answer has to be interpreted per dialog.
  all.push_back(Message(213, "Illegal Break Options", {},
                        {{kFirstChoice, "Re-Rack"}, {kSecondChoice, "Re-Break"}, {kOk, "Play Current"}}));
  all.push_back(Message(216, "Illegal Break", {}, reRack));
  all.push_back(Message(327, "Foul", {}, {{kFirstChoice, "Play From D"}, {kSecondChoice, "Play In Place"}}));
  all.push_back(Message(364, "Illegal Break", {}, reRack));
  all.push_back(Message(366, "Foul", {}, {{kFirstChoice, "Opponent Shoot"}, {kSecondChoice, "Play Current"}}));
}

void AddUsers(std::vector<DlgTemplate>& all) {
  // Set User and Delete User start disabled and stay so until the dialog's code enables them. Quit
  // has an id of its own, 1091, so pressing it does not arrive as kCancel.
  all.push_back({181, "Zandrel Logon", 200, 130,
                 {{-1, K::Static, "Users:", 7, 7, 100, 10},
                  {1066, K::ListBox, "", 7, 19, 120, 104},
                  {kOk, K::Button, "Set User", 136, 19, 57, 14, kDlgDefault | kDlgDisabled},
                  {1065, K::Button, "New User", 136, 38, 57, 14},
                  {1069, K::Button, "Delete User", 136, 57, 57, 14, kDlgDisabled},
                  {1091, K::Button, "Quit", 136, 109, 57, 14}}});
  all.push_back({182, "New User Entry", 180, 58,
                 {{-1, K::Static, "Name:", 7, 9, 30, 10},
                  {1068, K::Edit, "", 40, 7, 133, 13, 0, 20},
                  {kOk, K::Button, "OK", 36, 34, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 94, 34, 50, 14}}});
  // 1070 is left empty for the user the question is about; the no-prefix flag lets a name with an
  // ampersand appear as it is.
  all.push_back({184, "Delete User", 180, 62,
                 {{-1, K::Static, "Delete this user and all of the user's statistics?", 7, 7, 166, 10},
                  {1070, K::Static, "", 7, 20, 166, 10, kDlgNoPrefix},
                  {kOk, K::Button, "Delete", 36, 40, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 94, 40, 50, 14}}});
}

void AddGameSetup(std::vector<DlgTemplate>& all) {
  // The order of the add calls matters. As in Windows dialogs, a control with kDlgGroup opens a
  // group that runs up to the next control with that flag, and the radio buttons within a group
  // exclude each other.
  DlgTemplate t{154, "Game Setup", 300, 214, {}};
  auto add = [&](DlgControlTemplate c) { t.controls.push_back(std::move(c)); };
  add({-1, K::Static, "Play", 7, 5, 90, 10});
  const std::pair<int32_t, const char*> play[] = {{1012, "Another Player"},   {1013, "Remote Player"},
                                                  {1014, "Computer Player"},  {1015, "Trick/Setup Shots"},
                                                  {1064, "Practice by Myself"}, {1022, "Shark Skins "}};
  int16_t y = 16;
  for (const auto& [id, text] : play) {
    // Only the first button opens the group. With the flag on each of them, every button would be
    // a group of its own and the choices would no longer exclude each other.
    add({id, K::Radio, text, 7, y, 90, 11, id == 1012 ? uint32_t{kDlgGroup} : 0u});
    y = static_cast<int16_t>(y + 12);
  }
  // The flag on this heading ends the group of opponents, so that picking a game leaves that
  // choice alone.
  add({-1, K::Static, "Game", 100, 5, 90, 10, kDlgGroup});
  const std::pair<int32_t, const char*> games[] = {
      {1018, "Nine Ball"},    {1016, "Straight Pool"},          {1019, "Rotation"},
      {1027, "Three Ball"},   {1025, "Six Ball"},               {1026, "Ten Ball"},
      {1029, "Eight Ball (APA Rules)"}, {1017, "Eight Ball (BCA Rules)"}, {1023, "Eight Ball (American Bar)"},
      {1024, "Eight Ball (English Pub)"}, {1032, "Bank Pool"},   {1028, "One Pocket"}};
  // Two columns of six. Entry 7, Eight Ball (BCA Rules), goes to x = 180 and y = 16 + 12 * (7 % 6)
  // = 28. Twelve entries fill the grid; a thirteenth would land at y = 16 in the second column, on
  // top of entry 6.
  for (size_t i = 0; i < std::size(games); ++i) {
    const auto col = static_cast<int16_t>(i < 6 ? 100 : 180);
    const auto row = static_cast<int16_t>(16 + 12 * (i % 6));
    // Both widths are spelled as int16_t because a braced initialiser refuses to narrow an int
    // chosen at run time; the casts on computed positions are there for the same reason. The left
    // column ends at 100 + 78 = 178, just short of the right one at 180.
    add({games[i].first, K::Radio, games[i].second, col, row, i < 6 ? int16_t{78} : int16_t{115}, 11,
         i == 0 ? uint32_t{kDlgGroup} : 0u});
  }
  add({-1, K::Static, "Games Per &Match:", 7, 94, 75, 10, kDlgGroup});
  add({1020, K::Edit, "", 82, 92, 24, 13, kDlgRight, 7});
  add({-1, K::Static, "&Straight Pool Points:", 120, 94, 90, 10});
  // Starts disabled and read-only, unlike the match field, so it takes no input until the dialog's
  // code opens it.
  add({1021, K::Edit, "", 210, 92, 24, 13, kDlgRight | kDlgDisabled | kDlgReadOnly, 7});
  add({-1, K::Static, "Table", 7, 112, 90, 10});
  // The three table choices are a group of their own, ended by the flag on the first slider's
  // label.
  add({1103, K::Radio, "&Amateur", 7, 123, 60, 11, kDlgGroup});
  add({1104, K::Radio, "P&ro", 70, 123, 60, 11});
  add({1105, K::Radio, "&Champ", 133, 123, 60, 11});
  const std::pair<int32_t, const char*> sliders[] = {
      {1108, "Table Speed:"}, {1111, "Rail Speed:"}, {1109, "Pocket Size:"}, {1110, "Pocket Cut:"}};
  y = 138;
  // Four rows 14 apart from y = 138. The last slider starts at 180 and ends at 192, which leaves
  // room for the line at 197. Labels are 10 high and sliders 12, so the offset of 2 brings their
  // lower edges level.
  for (const auto& [id, text] : sliders) {
    add({-1, K::Static, text, 7, static_cast<int16_t>(y + 2), 55, 10, kDlgGroup});
    add({id, K::Trackbar, "", 62, y, 160, 12});
    y = static_cast<int16_t>(y + 14);
  }
  add({1201, K::Static, "Table setting has been customized", 7, 197, 160, 10});
  add({kOk, K::Button, "&New Game", 232, 176, 61, 14, kDlgDefault | kDlgDisabled | kDlgGroup});
  add({kCancel, K::Button, "Cancel", 232, 194, 61, 14});
  all.push_back(std::move(t));
}

// The tabbed dialog 294 and its pages are separate templates, and nothing here ties them together:
// the code that opens 294 has to ask for the pages by id. All the pages are 230 by 110, so
// switching tabs needs no change of size.
void AddPreferences(std::vector<DlgTemplate>& all) {
  // The tabbed dialog sizes itself around its pages and places the button.
  all.push_back({294, "Game Preferences", 0, 0,
                 {{1200, K::Tab, "", 0, 0, 0, 0}, {kOk, K::Button, "OK", 0, 0, kButtonW, kButtonH, kDlgDefault}}});
  // The colour buttons form one group that runs to the end of the template. A control added after
  // them without kDlgGroup would join it.
  all.push_back({293, "Graphics", 230, 110,
                 {{1000, K::CheckBox, "&Background", 7, 7, 110, 11},
                  {1118, K::CheckBox, "&Shaded Balls", 7, 21, 110, 11},
                  {1120, K::CheckBox, "S&haded Table", 7, 35, 110, 11},
                  {1121, K::CheckBox, "&Pentium Pro/II Optimization", 7, 49, 130, 11},
                  {1216, K::CheckBox, "&Use 3D Hardware", 7, 63, 216, 11},
                  {-1, K::Static, "Table Color", 150, 7, 70, 10},
                  {1202, K::Radio, "&Green", 153, 21, 60, 11, kDlgGroup},
                  {1203, K::Radio, "T&an", 153, 35, 60, 11},
                  {1204, K::Radio, "&Red", 153, 49, 60, 11},
                  {1205, K::Radio, "&Cyan", 153, 63, 60, 11}}});
  // Music has a box of its own, so that closing the page keeps the music as it was.
  all.push_back({295, "Sound", 230, 110,
                 {{1006, K::CheckBox, "&Effects", 7, 7, 110, 11}, {1007, K::CheckBox, "&Music", 7, 21, 110, 11}}});
  all.push_back({296, "Opponent View", 230, 110,
                 {{1088, K::Radio, "Keep same view", 7, 7, 216, 11, kDlgGroup},
                  {1089, K::Radio, "Look down the length of the table", 7, 21, 216, 11},
                  {1090, K::Radio, "Go to user-specified opponent view (CTRL-A)", 7, 35, 216, 11}}});
  all.push_back({298, "Mouse", 230, 110,
                 {{-1, K::Static, "Mouse Sensitivity", 7, 7, 216, 10},
                  {1008, K::Trackbar, "", 7, 21, 216, 13},
                  {-1, K::Static, "Slow", 7, 36, 40, 10},
                  {-1, K::Static, "Fast", 183, 36, 40, 10, kDlgRight}}});
  // 1006 is Auto Zoom Out on this page but Effects on the Sound page, so a check box has to be
  // looked up in its own page's dialog and not by id across all the pages.
  all.push_back({297, "Auto Aim", 230, 110,
                 {{1004, K::CheckBox, "&Aim to Next Ball", 7, 7, 216, 11},
                  {1005, K::CheckBox, "Restore Previous &Distance", 7, 21, 216, 11},
                  {1006, K::CheckBox, "&Auto Zoom Out", 7, 35, 216, 11}}});
}

void AddFileBrowser(std::vector<DlgTemplate>& all) {
  // The folder line, both lists and the name field come empty and are filled at run time. The
  // folder line has the no-prefix flag because a path may contain an ampersand.
  all.push_back({9001, "Open", 300, 200,
                 {{-1, K::Static, "Look in:", 7, 7, 40, 10},
                  {9010, K::Static, "", 47, 7, 246, 10, kDlgNoPrefix},
                  {9011, K::ListBox, "", 7, 20, 286, 110},
                  {-1, K::Static, "File name:", 7, 139, 45, 10},
                  {9012, K::Edit, "", 55, 137, 180, 13, 0, 255},
                  {-1, K::Static, "Files of type:", 7, 156, 50, 10},
                  {9013, K::ListBox, "", 55, 155, 180, 38},
                  {kOk, K::Button, "OK", 243, 137, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 243, 155, 50, 14}}});
  // The field to fill stands above the explanation here, the reverse of 313. Its id finds it in
  // either place.
  all.push_back(Message(9002, "File Not Found",
                        {{kTextField, ""}, {-1, "The file or folder cannot be found. Check the name and try again."}},
                        kOkOnly));
  // Yes and No have the ids of OK and Cancel, so the answer is tested as in the other
  // confirmations. Yes comes first and is the default.
  all.push_back(Message(9003, "Save As",
                        {{kTextField, ""}, {-1, "This file already exists. Do you want to replace it?"}},
                        {{kOk, "Yes"}, {kCancel, "No"}}));
}

// Remote play: the connection, create or connect, the session's name, the sessions found.
void AddRemotePlay(std::vector<DlgTemplate>& all) {
  // The list ids, 1025 here and 1024 in dialog 130, also belong to radio buttons of the game
  // setup. They do not collide because each template has its own set of controls.
  all.push_back({129, "Choose Connection Mechanism", 200, 100,
                 {{-1, K::Static, "Connect by:", 7, 7, 120, 10},
                  {1025, K::ListBox, "", 7, 19, 128, 74},
                  {kOk, K::Button, "OK", 143, 19, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 143, 38, 50, 14}}});
  // Neither button is kOk or kCancel: the answers are 1005 and 1006, and neither of them means
  // backing out.
  all.push_back({146, "Create Game or Connect to Game?", 180, 48,
                 {{-1, K::Static, "Create a new game, or connect to one that is waiting?", 7, 7, 166, 10},
                  {1005, K::Button, "Create", 30, 26, 55, 14, kDlgDefault},
                  {1006, K::Button, "Connect", 95, 26, 55, 14}}});
  all.push_back({109, "Enter Network Game Name", 180, 58,
                 {{-1, K::Static, "Game name:", 7, 9, 45, 10},
                  {1011, K::Edit, "", 55, 7, 118, 13, 0, 31},
                  {kOk, K::Button, "OK", 36, 34, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 94, 34, 50, 14}}});
  all.push_back({130, "Select Session", 200, 100,
                 {{-1, K::Static, "Games waiting:", 7, 7, 120, 10},
                  {1024, K::ListBox, "", 7, 19, 128, 74},
                  {kOk, K::Button, "OK", 143, 19, 50, 14, kDlgDefault},
                  {1215, K::Button, "Refresh", 143, 38, 50, 14},
                  {kCancel, K::Button, "Cancel", 143, 57, 50, 14}}});
}

void AddFontChooser(std::vector<DlgTemplate>& all) {
  // Both lists run from 19 to 143 and Cancel ends at 143 too, which leaves the usual margin of 7
  // in a height of 150.
  all.push_back({9004, "Font", 250, 150,
                 {{-1, K::Static, "&Font:", 7, 7, 120, 10},
                  {9020, K::ListBox, "", 7, 19, 140, 124},
                  {-1, K::Static, "&Size:", 155, 7, 40, 10},
                  {9021, K::ListBox, "", 155, 19, 36, 124},
                  {9022, K::CheckBox, "&Bold", 198, 19, 45, 11},
                  {9023, K::CheckBox, "&Italic", 198, 33, 45, 11},
                  {kOk, K::Button, "OK", 198, 110, 45, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 198, 129, 45, 14}}});
}

// A statistics page: label and value rows, the common ones first.
DlgTemplate StatsPage(uint16_t id, std::string caption, const std::vector<std::pair<int32_t, std::string>>& extra) {
  DlgTemplate t{id, std::move(caption), 200, 0, {}};
  // The common rows go in first and the page's own are appended, so the shared values keep the
  // same ids and positions on each statistics page.
  std::vector<std::pair<int32_t, std::string>> rows = {{1081, "Rating"},
                                                       {1077, "Games Played"},
                                                       {1078, "Games Won"},
                                                       {1079, "Ball Making Average"},
                                                       {1080, "Balls Made Per Turn"}};
  rows.insert(rows.end(), extra.begin(), extra.end());
  int16_t y = kMargin;
  for (const auto& [valueId, label] : rows) {
    // A row is two controls: a label from 7 to 117 that nobody needs to find, and an empty value
    // from 120, found by its id and aligned to the right so that the figures line up.
    t.controls.push_back({-1, K::Static, label + ":", kMargin, y, 110, 10});
    t.controls.push_back({valueId, K::Static, "", 120, y, 70, 10, kDlgRight});
    y = static_cast<int16_t>(y + 13);
  }
  // The lower bound is the height of eight rows, 7 + 104 + 7 = 118. Straight Pool has the most, 5
  // + 3 = 8, and just reaches it, so the pages come out equally high. A ninth row would make its
  // page taller than the rest.
  t.h = static_cast<int16_t>(std::max<int16_t>(y + kMargin, 7 + 13 * 8 + kMargin));
  return t;
}

void AddStatistics(std::vector<DlgTemplate>& all) {
  // The flag on the Statistics button ends the group of player kinds above it.
  all.push_back({189, "Select Player", 200, 130,
                 {{1086, K::ListBox, "", 7, 7, 120, 116},
                  {1084, K::Radio, "Human Players", 134, 7, 62, 11, kDlgGroup},
                  {1085, K::Radio, "Computer Players", 134, 21, 62, 11},
                  {1094, K::Radio, "Remote Player", 134, 35, 62, 11},
                  {kOk, K::Button, "Statistics", 134, 90, 59, 14, kDlgDefault | kDlgGroup},
                  {kCancel, K::Button, "Cancel", 134, 109, 59, 14}}});
  // As in 294, the positions and sizes are zero, so the dialog has to be laid out in code before
  // it can be used.
  all.push_back({185, "User Information", 0, 0,
                 {{1200, K::Tab, "", 0, 0, 0, 0},
                  {kOk, K::Button, "OK", 0, 0, kButtonW, kButtonH, kDlgDefault},
                  {kFirstChoice, K::Button, "Next Player", 0, 0, kButtonW, kButtonH},
                  {kSecondChoice, K::Button, "Previous Player", 0, 0, kButtonW, kButtonH}}});
  // 1097 and 1098 stand for the 9-ball, the 10-ball or the 6-ball, depending on the page. The
  // 8-Ball page uses 1082 and 1084 instead, so the ids cannot be filled in the same way for each
  // game.
  all.push_back(StatsPage(186, "9-Ball", {{1097, "Shots at 9-Ball"}, {1098, "9-Ball Shots Made"}}));
  all.push_back(StatsPage(107, "8-Ball", {{1082, "Shots at 8-Ball"}, {1084, "8-Balls Made"}}));
  all.push_back(StatsPage(188, "Straight Pool", {{1100, "Total Points Scored"},
                                                 {1101, "Total Points Possible"},
                                                 {1102, "Longest Run"}}));
  all.push_back(StatsPage(187, "Rotation", {{1099, "Total Points Scored"}}));
  all.push_back(StatsPage(217, "10-Ball", {{1097, "Shots at 10-Ball"}, {1098, "10-Ball Shots Made"}}));
  all.push_back(StatsPage(218, "6-Ball", {{1097, "Shots at 6-Ball"}, {1098, "6-Ball Shots Made"}}));
  all.push_back(StatsPage(221, "3-Ball", {}));
  all.push_back(StatsPage(219, "Bank Pool", {}));
  all.push_back(StatsPage(220, "One Pocket", {}));
}

void AddKeyRemapper(std::vector<DlgTemplate>& all) {
  all.push_back({178, "Remappable functions", 240, 190,
                 {{1059, K::ListBox, "", 7, 7, 226, 156},
                  {1053, K::Button, "Defaults", 7, 170, 50, 14},
                  {kOk, K::Button, "OK", 127, 170, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 183, 170, 50, 14}}});
  // The four device choices are one group, ended by the flag on the key field that follows them.
  // Inserting a control in between would put it into their group.
  all.push_back({179, "Modify Key Map", 200, 96,
                 {{1056, K::Static, "", 7, 7, 186, 10, kDlgNoPrefix},
                  {1060, K::Radio, "Keyboard", 7, 22, 80, 11, kDlgGroup},
                  {1061, K::Radio, "Mouse Button 1", 7, 35, 80, 11},
                  {1062, K::Radio, "Mouse Button 2", 7, 48, 80, 11},
                  {1063, K::Radio, "Mouse Button 3", 7, 61, 80, 11},
                  {1055, K::KeyCapture, "", 95, 21, 98, 13, kDlgGroup | kDlgReadOnly},
                  {-1, K::Static, "Press the new key while this field has the focus.", 95, 37, 98, 20},
                  {kOk, K::Button, "OK", 87, 76, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 143, 76, 50, 14}}});
  all.push_back({180, "KeyMap Error", 200, 110,
                 {{-1, K::Static, "This key is assigned more than once:", 7, 7, 186, 10},
                  {1057, K::Static, "", 7, 19, 186, 10, kDlgNoPrefix},
                  {-1, K::Static, "Offending Functions", 7, 33, 186, 10},
                  {1058, K::ListBox, "", 7, 45, 186, 40},
                  {kOk, K::Button, "OK", 75, 90, 50, 14, kDlgDefault}}});
}

// The call-shot dialogs: the table view below a band holding the buttons; the procedure fits the view to the
// dialog once it is placed.
DlgTemplate CallShot(uint16_t id, std::string caption, const std::vector<Choice>& buttons, const char* hint) {
  // Tall enough that the table's rails fit the view from above.
  DlgTemplate t{id, std::move(caption), 300, 192, {{1300, K::View, "", 3, 13, 294, 167}}};
  // The buttons start at the view's left edge and step by 56; the hint follows 6 units after the
  // row. With OK and Cancel it runs from 3 + 112 + 6 = 121 to 271, and with no buttons it starts
  // at 9. A third button would push it past the dialog's width of 300.
  int16_t x = 3;
  for (size_t i = 0; i < buttons.size(); ++i) {
    t.controls.push_back({buttons[i].id, K::Button, buttons[i].text, x, 2, kButtonW, kButtonH,
                          i == 0 ? uint32_t{kDlgDefault} : 0u});
    x = static_cast<int16_t>(x + kButtonW + 6);
  }
  t.controls.push_back({-1, K::Static, hint, static_cast<int16_t>(x + 6), 4, 150, 10});
  return t;
}

void AddCallShot(std::vector<DlgTemplate>& all) {
  const char* call = "Click a ball and a pocket.";
  const char* pocket = "Click your pocket.";
  all.push_back(CallShot(202, "Call Shot", kOkCancel, call));
  all.push_back(CallShot(212, "Computer Call Shot", {{kOk, "Hide"}}, ""));
  all.push_back(CallShot(292, "Pick Your Pocket", kOkOnly, pocket));
  // This one and 365 have the captions of 202 and 292 but an empty button list, so they hold
  // nothing but the view and the hint.
  all.push_back(CallShot(215, "Call Shot", {}, call));
  all.push_back(CallShot(365, "Pick Your Pocket", {}, pocket));
}

// The movie controls and the small dialogs of the menus.
void AddVideoAndSmallDialogs(std::vector<DlgTemplate>& all) {
  // Six buttons of 32 at a step of 36 run from 7 to 219, which with the margin makes the width of
  // 226. Try Shot is disabled until the dialog's code enables it.
  all.push_back({299, "Video Controller", 226, 40,
                 {{1160, K::Button, "Play", 7, 7, 32, 14},
                  {1161, K::Button, "<<", 43, 7, 32, 14},
                  {1162, K::Button, ">>", 79, 7, 32, 14},
                  {1163, K::Button, "Pause", 115, 7, 32, 14},
                  {1164, K::Button, "Stop", 151, 7, 32, 14},
                  {1165, K::Button, "Try Shot", 187, 7, 32, 14, kDlgDisabled}}});
  // The empty lines are filled by id, and the ids do not follow the rows: the third row is 1042
  // and the fourth 1041.
  all.push_back({103, "About Zandrel 2", 200, 92,
                 {{1038, K::Static, "", 40, 7, 153, 10, kDlgNoPrefix},
                  {1040, K::Static, "", 40, 19, 153, 10, kDlgNoPrefix},
                  {1042, K::Static, "", 40, 31, 153, 10, kDlgNoPrefix},
                  {1041, K::Static, "", 40, 43, 153, 10, kDlgNoPrefix},
                  {1043, K::Static, "A game of pocket billiards.", 40, 55, 153, 10},
                  {kOk, K::Button, "OK", 75, 71, 50, 14, kDlgDefault}}});
  // 1040 to 1043 are text lines in dialog 103 but buttons here, and their numbers do not follow
  // the order on screen.
  all.push_back({163, "CD Audio", 120, 44,
                 {{1039, K::Button, "Play", 7, 7, 32, 14},
                  {1044, K::Button, "<<", 44, 7, 32, 14},
                  {1041, K::Button, ">>", 81, 7, 32, 14},
                  {1043, K::Button, "Pause", 7, 24, 32, 14},
                  {1040, K::Button, "Stop", 44, 24, 32, 14},
                  {1042, K::Button, "Eject", 81, 24, 32, 14}}});
  all.push_back({145, "Select Opponent", 180, 130,
                 {{1178, K::ListBox, "", 7, 7, 166, 96},
                  {kOk, K::Button, "OK", 67, 109, 50, 14, kDlgDefault},
                  {kCancel, K::Button, "Cancel", 123, 109, 50, 14}}});
  DlgTemplate stats{160, "Video Statistics", 230, 118, {}};
  int16_t y = 7;
  // Seven rows of 12 from y = 7, the last at 79. The button and the height below are fixed
  // numbers: an eighth row would end at 101 and run into the button at 97.
  for (const auto& [id, label] : std::vector<std::pair<int32_t, const char*>>{
           {1046, "Video Mode:"}, {1045, "Resolution:"}, {1049, "Color Bit Depth:"}, {1044, "Buffering:"},
           {1047, "Buffer Memory:"}, {1050, "3D Hardware"}, {1043, "Frame Rate (Last):"}}) {
    stats.controls.push_back({-1, K::Static, label, 7, y, 70, 10});
    stats.controls.push_back({id, K::Static, "", 80, y, 143, 10, kDlgNoPrefix});
    y = static_cast<int16_t>(y + 12);
  }
  stats.controls.push_back({kOk, K::Button, "OK", 90, 97, 50, 14, kDlgDefault});
  all.push_back(std::move(stats));
  static const char* const kBallNames[] = {"One",    "Two",    "Three",    "Four",     "Five",
                                           "Six",    "Seven",  "Eight",    "Nine",     "Ten",
                                           "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen"};
  DlgTemplate balls{131, "Spot/Pocket Balls", 200, 130, {}};
  // Eight balls go into the first column and seven into the second. For i = 8 the box is
  // kDlgBallBoxes[9], "Nine Ball", at x = 7 + 95 = 102 and y = 7. The box table is indexed by ball
  // number, hence the + 1, while the names start at 0.
  for (int i = 0; i < 15; ++i)
    balls.controls.push_back({kDlgBallBoxes[static_cast<size_t>(i) + 1], K::CheckBox, std::string(kBallNames[i]) + " Ball",
                              static_cast<int16_t>(7 + (i / 8) * 95), static_cast<int16_t>(7 + (i % 8) * 12), 90, 10});
  balls.controls.push_back({kOk, K::Button, "OK", 87, 109, 50, 14, kDlgDefault});
  balls.controls.push_back({kCancel, K::Button, "Cancel", 143, 109, 50, 14});
  all.push_back(std::move(balls));
}

// "CO Edit Tool": three columns of labelled values of the computer player's profile.
void AddProfileEditor(std::vector<DlgTemplate>& all) {
  // edit separates a field that can be typed into from a value that is only shown. The id belongs
  // to that field; the label beside it gets -1.
  struct Row {
    int32_t id;
    const char* label;
    bool edit;
  };
  // Each inner vector is one column from top to bottom. Labels such as Draw occur twice, as 1220
  // and 1229, so only the id tells such rows apart.
  const std::vector<std::vector<Row>> columns = {
      {{1186, "Name", false}, {1217, "Ideas", false}, {1081, "Rating:", false}, {1218, "Aim", true},
       {1219, "English", true}, {1220, "Draw", true}, {1221, "Follow", true}, {1222, "Butt", true},
       {1223, "Velocity", true}, {1227, "Mental", false}},
      {{1224, "Short", true}, {1225, "Medium", true}, {1226, "Long", true}, {1228, "English", true},
       {1229, "Draw", true}, {1230, "Follow", true}, {1231, "Rev Eng", true}, {1232, "High Vel", true},
       {1234, "Combo", true}, {1235, "Bank", true}, {1236, "Kick", true}},
      {{1237, "Break Clusters", true}, {1238, "Down Line", true}, {1239, "Path Length", true},
       {1240, "Rail Hits", true}, {1241, "Cut Angle", true}, {1242, "State", true}, {1243, "Choke", true},
       {1244, "Distraction", true}, {1245, "Safety", true}, {1246, "Crunch Cash", true}, {1233, "Make", false},
       {1247, "Make No Mental", false}}};
  // A column is 54 + 42 + 4 = 100 wide, so the columns start at 7, 107 and 207 and the dialog is
  // 14 + 300 = 314 wide. The 3 in that width is the number of columns above and has to change with
  // it.
  constexpr int16_t kLabelW = 54, kFieldW = 42, kColumnW = kLabelW + kFieldW + 4, kRowH = 12;
  DlgTemplate t{362, "CO Edit Tool", static_cast<int16_t>(2 * kMargin + 3 * kColumnW), 0, {}};
  int16_t bottom = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    const auto x = static_cast<int16_t>(kMargin + c * kColumnW);
    int16_t y = kMargin;
    for (const Row& r : columns[c]) {
      t.controls.push_back({-1, K::Static, r.label, x, static_cast<int16_t>(y + 2), kLabelW, kLineH});
      // Shown values sit on their labels' line; edits are a little taller.
      t.controls.push_back({r.id, r.edit ? K::Edit : K::Static, "", static_cast<int16_t>(x + kLabelW),
                            static_cast<int16_t>(r.edit ? y : y + 2), kFieldW, kLineH,
                            r.edit ? 0u : uint32_t{kDlgNoPrefix}});
      y = static_cast<int16_t>(y + kRowH);
    }
    // The longest column decides where the buttons go. Its 12 rows end at 7 + 144 = 151, which
    // puts the buttons at 158 and makes the dialog 158 + 14 + 7 = 179 high.
    bottom = std::max(bottom, y);
  }
  const auto y = static_cast<int16_t>(bottom + kMargin);
  // The two buttons stand 3 units either side of the middle at 157, so they start at 104 and 160.
  t.controls.push_back({1248, K::Button, "Continue", static_cast<int16_t>(t.w / 2 - kButtonW - 3), y, kButtonW,
                        kButtonH, kDlgDefault});
  t.controls.push_back({1249, K::Button, "Replay", static_cast<int16_t>(t.w / 2 + 3), y, kButtonW, kButtonH});
  t.h = static_cast<int16_t>(y + kButtonH + kMargin);
  all.push_back(std::move(t));
}

const std::map<uint16_t, DlgTemplate>& Templates() {
  // A local static is initialised once, at the first call, so the first lookup pays for building
  // all the templates and later ones return the same map.
  static const std::map<uint16_t, DlgTemplate> templates = [] {
    std::vector<DlgTemplate> all;
    AddMessages(all);
    AddUsers(all);
    AddGameSetup(all);
    AddPreferences(all);
    AddFileBrowser(all);
    AddRemotePlay(all);
    AddFontChooser(all);
    AddStatistics(all);
    AddKeyRemapper(all);
    AddCallShot(all);
    AddVideoAndSmallDialogs(all);
    AddProfileEditor(all);
    std::map<uint16_t, DlgTemplate> byId;
    // emplace leaves an existing entry alone: of two templates with the same id the first one
    // added would stay and the other would vanish without notice. A new template therefore needs
    // an id not used by any Add function.
    for (DlgTemplate& t : all) byId.emplace(t.id, std::move(t));
    return byId;
  }();
  return templates;
}

}  // namespace

// Gives null for an unknown id, so the caller has to test for it. Otherwise the pointer leads into
// the static map, which does not change once built; the caller does not own it and may keep it
// while the program runs.
const DlgTemplate* ResFindDialog(uint16_t id) {
  const auto& templates = Templates();
  const auto it = templates.find(id);
  return it == templates.end() ? nullptr : &it->second;
}
