/*
 * Runs the preferences through a real store file in a temporary folder: first start, defaults, a
 * full write and read, damaged values, values out of range, and handing the options to their
 * users. Values go in through Prefs and PrefWrite, or directly through the PrefSet calls and
 * PrefFlush. ReadAfterRestart then resets the globals and reads the file again, and Query looks at
 * the stored bytes. ScriptedUI collects the message boxes, so an empty list means that no warning
 * was given: 95 reports a damaged store, 94 a fatal start, 96 a write without the key.
 */
#include "app/prefs.h"

#include "display/gfx.h"
#include "display/sound_events.h"
#include "display/wc_driver.h"
#include "platform/pref_store.h"
#include "play/keymap.h"
#include "play/mouse.h"
#include "render/frame.h"
#include "render/renderer_binding.h"
#include "support/scripted_ui.h"
#include "support/shell_world.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

namespace {

struct Stored {
  PrefType type;
  std::vector<uint8_t> data;
};

// Numbers are expected low byte first: 9830 is 0x2666 and gives 66 26 00 00.
std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// The terminating zero counts as stored data, so even an empty text is one byte long.
std::vector<uint8_t> Sz(const std::string& text) {
  std::vector<uint8_t> out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

// Gives each test a reset world, a new message recorder and a store file of its own. The usual
// course is to call WriteInstalledStore, change one value through a key, flush so that the file
// has it, and then call ReadAfterRestart and look at the globals and boxes.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellWorld();
    ui.emplace();
    PrefStoreSetPath(file);
  }
  // Runs before the fixture's members are destroyed, so the store is pointed away from the file
  // while the temporary folder still exists.
  void TearDown() override { PrefStoreSetPath({}); }

  PrefKey Key() {
    PrefKey key;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(PrefKeyCreate(kPrefRegistryKey, &key), PrefStatus::Ok);
    return key;
  }

  // A store as a second start finds it: installed, every value written once.
  void WriteInstalledStore() {
    // The key has to exist before PrefWrite, which fails without it. PrefWrite stores what Prefs
    // and the other globals hold at this moment, so a test sets its values first. A failed
    // assertion here leaves only this helper, not the test that called it.
    PrefKey key = Key();
    ASSERT_EQ(PrefSetDword(key, "Installed", 1), PrefStatus::Ok);
    ASSERT_EQ(PrefWrite(), 1u);
  }

  std::optional<Stored> Query(const char* name) {
    PrefKey key;
    // Opens without creating, so that looking at the store does not bring the key into being; a
    // missing key comes back as no value.
    if (PrefKeyOpen(kPrefRegistryKey, &key) != PrefStatus::Ok) return std::nullopt;
    std::array<uint8_t, 512> buffer{};
    Stored stored{};
    size_t size = 0;
    if (PrefQuery(key, name, &stored.type, buffer, &size) != PrefStatus::Ok) return std::nullopt;
    // Cut to the size the store reported: the rest of the buffer is zeros that were never stored.
    stored.data.assign(buffer.begin(), buffer.begin() + static_cast<long>(size));
    return stored;
  }

  // A fresh start: memory forgotten, the store read again from its file.
  uint32_t ReadAfterRestart() {
    ResetShellWorld();
    // Replaces the recorder, so the boxes seen afterwards belong to this start alone.
    ui.emplace();
    PrefStoreSetPath(file);
    return PrefRead();
  }

  std::vector<uint32_t> BoxTexts() {
    std::vector<uint32_t> ids;
    for (const auto& b : ui->boxes) ids.push_back(b.textId);
    return ids;
  }

  TempDir dir;
  // Uses dir, so it must stay declared after it: members are initialised in declaration order.
  std::filesystem::path file = dir.path / "zandrel2" / "preferences";
  std::optional<ScriptedUI> ui;
};

TEST_F(PrefsTest, FirstStartCreatesTheKeyAndWritesOnlyInstalled) {
  Prefs.tableSpeed = 1;
  EXPECT_EQ(PrefRead(), 1u);
  EXPECT_TRUE(ui->boxes.empty());
  EXPECT_EQ(Prefs.tableSpeed, 9830u);  // defaults in memory
  ASSERT_TRUE(Query("Installed"));
  EXPECT_EQ(Query("Installed")->type, PrefType::Dword);
  EXPECT_EQ(Query("Installed")->data, Le32(1));
  EXPECT_FALSE(Query("Game Running"));
  // The next start finds the key installed but empty: a damaged store, not a first start.
  EXPECT_EQ(ReadAfterRestart(), 1u);
  EXPECT_EQ(BoxTexts(), std::vector<uint32_t>{95});
}

TEST_F(PrefsTest, AFailedWriteOfInstalledKeepsTheKey) {
  // Has the store's folder made, which create_directory below needs: that call creates just the
  // last part of a path.
  Key();
  auto temp = file;
  temp += ".tmp";
  std::filesystem::create_directory(temp);  // no save can succeed
  EXPECT_EQ(PrefRead(), 1u);
  EXPECT_TRUE(ui->boxes.empty());
  std::filesystem::remove(temp);
  // Has the store read its file again, so the key found next comes from disk and not from memory.
  PrefStoreSetPath(file);
  PrefKey key;
  EXPECT_EQ(PrefKeyOpen(kPrefRegistryKey, &key), PrefStatus::Ok);  // still there: the next start works
  EXPECT_EQ(PrefRead(), 1u);
  EXPECT_TRUE(Query("Installed"));
}

TEST_F(PrefsTest, NoStoreAtAllIsTheFatalNotInstalledMessage) {
  std::ofstream(dir.path / "plain") << "";
  PrefStoreSetPath(dir.path / "plain" / "preferences");  // its folder is a file: nothing can be created
  EXPECT_EQ(PrefRead(), 0u);
  ASSERT_EQ(ui->boxes.size(), 1u);
  EXPECT_EQ(ui->boxes[0].textId, 94u);
  EXPECT_EQ(ui->boxes[0].captionId, kAppCaptionFatalError);
  EXPECT_EQ(ui->boxes[0].style, AppBoxStyle::IconHand);
}

TEST_F(PrefsTest, DefaultsAreWrittenWithTheirTypes) {
  // PrefSetDefaults takes the scene files from here, and the rows below expect the same three
  // paths.
  GameDefaultScenePaths = {"/d/backroom_8.scn", "/d/backroom_16.scn", "/d/backroom_d3d.scn"};
  PrefSetDefaults();
  WriteInstalledStore();
  const auto font = Sz("MS Sans Serif");
  struct Row {
    const char* name;
    PrefType type;
    std::vector<uint8_t> data;
  };
  const PrefType B = PrefType::Binary, D = PrefType::Dword, S = PrefType::String;
  const std::vector<Row> rows = {
      {"Game Running", B, Le32(0)}, {"Background", B, Le32(0)}, {"Auto Lineup", B, Le32(1)},
      {"Auto Distance", B, Le32(0)}, {"Music Volume", D, Le32(0)}, {"Effects Volume", D, Le32(1)},
      {"Mouse Sensitivity", D, Le32(4)}, {"Full Screen", B, Le32(0)}, {"Adversary View", B, Le32(1)},
      {"Lighted Balls", B, Le32(1)}, {"No Textures", B, Le32(1)}, {"Shaded Table", B, Le32(1)},
      {"Auto Zoom", B, Le32(1)}, {"Table Color", B, Le32(0)}, {"Pentium Pro/II Optimization", B, Le32(0)},
      {"Use 3D Hardware", B, Le32(0)}, {"Full Screen X", D, Le32(640)}, {"Full Screen Y", D, Le32(480)},
      {"Full Screen Bit Depth", D, Le32(8)}, {"Full Screen Refresh", D, Le32(0)}, {"Maximized", B, Le32(0)},
      {"Window Rect", S, Sz("0 0 640 480")}, {"Font Size", D, Le32(8)}, {"Font Weight", D, Le32(700)},
      {"Font Charset", D, Le32(0)}, {"Font Italic", B, Le32(0)}, {"Font Name", S, font},
      {"Chat Font Size", D, Le32(8)}, {"Chat Font Weight", D, Le32(700)}, {"Chat Font Charset", D, Le32(0)},
      {"Chat Font Italic", B, Le32(0)}, {"Chat Font Name", S, font}, {"Chat Window Height", D, Le32(3)},
      {"Scene File (8-bit)", S, Sz("/d/backroom_8.scn")}, {"Scene File (16-bit)", S, Sz("/d/backroom_16.scn")},
      {"Scene File (Direct3D)", S, Sz("/d/backroom_d3d.scn")}, {"Player Name", S, Sz("")},
      {"Table Choice", D, Le32(0)}, {"Table Speed", D, Le32(9830)}, {"Table Rail Speed", D, Le32(11796)},
      {"Table Pocket Size", D, Le32(4096)}, {"Table Cushion Cut", D, Le32(0)},
  };
  for (const auto& row : rows) {
    const auto stored = Query(row.name);
    ASSERT_TRUE(stored) << row.name;
    EXPECT_EQ(stored->type, row.type) << row.name;
    EXPECT_EQ(stored->data, row.data) << row.name;
  }
  const auto views = Query("User Views");
  ASSERT_TRUE(views);
  EXPECT_EQ(views->type, B);
  // Two bytes of mark, low byte first and equal to 256, then 256 bytes, which is room for 32
  // doubles.
  ASSERT_EQ(views->data.size(), 258u);
  EXPECT_EQ(views->data[0] | views->data[1] << 8, 256);
  const auto keymap = Query("Keymap");
  ASSERT_TRUE(keymap);
  EXPECT_EQ(keymap->type, B);
  // 114 bytes are a two-byte count and two bytes for each of 56 actions.
  EXPECT_EQ(keymap->data.size(), 114u);
}

TEST_F(PrefsTest, EveryValueSurvivesAWriteAndARead) {
  WriteInstalledStore();
  // Each option differs from its default, so one that was not stored or not read would show.
  PrefOptions o;
  o.background = 1, o.autoLineup = 0, o.autoDistance = 1, o.musicVolume = 1, o.effectsVolume = 0;
  o.mouseSensitivity = 10, o.adversaryView = 2, o.lightedBalls = 0, o.noTextures = 0, o.shadedTable = 0;
  o.autoZoom = 0, o.tableColor = 3, o.pentiumOptimization = 1, o.use3DHardware = 1;
  Prefs.options = o;
  Prefs.gameRunning = 1;
  Prefs.fullScreen = 1;
  Gfx.mode = {1024, 768, 16, 75};
  Prefs.maximized = 1;
  Prefs.windowRect = {-20, -5, 800, 600};
  Prefs.statusFont = {-11, 400, 2, 1, "DejaVu Sans"};
  Prefs.chatFont = {9, 700, 0, 0, std::string(63, 'f')};
  Prefs.chatWindowHeight = 7;
  // With its zero, 255 characters fill 256 bytes, the longest string that is read back; 257 bytes
  // count as damage. The quotes check that the text comes back unaltered.
  Prefs.sceneFiles = {std::string(255, 's'), "/x/y.scn", "/x/\"odd\" name.scn"};
  Prefs.playerName = "Ann Lee";
  // 32768 is the highest table speed taken as it is; 32769 would come back as 9830.
  Prefs.tableChoice = 3, Prefs.tableSpeed = 32768, Prefs.tableRailSpeed = 1, Prefs.tablePocketSize = 2;
  Prefs.tableCushionCut = 3;
  // These fractions, such as 1/128 in 301.0078125, have exact binary values, so the comparison
  // after the read can be exact.
  Cam.userView.position = {1.5, -2.25, 301.0078125};
  Cam.adversaryView.distance = 123.0625;
  KeyActionTable.actions[55].key = 0x2c;
  const auto keys = KeyMapEncode();
  ASSERT_EQ(PrefWrite(), 1u);

  // Copied first, since the reset below clears Prefs.
  const PrefOptions options = Prefs.options;
  ResetShellWorld();
  ui.emplace();
  PrefStoreSetPath(file);
  ASSERT_EQ(PrefRead(), 1u);
  EXPECT_TRUE(ui->boxes.empty());
  EXPECT_EQ(Prefs.options, options);
  EXPECT_EQ(Prefs.gameRunning, 1);
  EXPECT_EQ(Prefs.fullScreen, 1u);
  EXPECT_EQ(Gfx.mode.width, 1024u);
  EXPECT_EQ(Gfx.mode.height, 768u);
  EXPECT_EQ(Gfx.mode.bitsPerPixel, 16u);
  EXPECT_EQ(Gfx.mode.refreshHz, 75u);
  EXPECT_EQ(Prefs.maximized, 1u);
  EXPECT_EQ(Prefs.windowRect, (AppRect{-20, -5, 800, 600}));
  EXPECT_EQ(Prefs.statusFont, (PrefFont{-11, 400, 2, 1, "DejaVu Sans"}));
  EXPECT_EQ(Prefs.chatFont, (PrefFont{9, 700, 0, 0, std::string(63, 'f')}));
  EXPECT_EQ(Prefs.chatWindowHeight, 7u);
  EXPECT_EQ(Prefs.sceneFiles, (std::array<std::string, 3>{std::string(255, 's'), "/x/y.scn", "/x/\"odd\" name.scn"}));
  EXPECT_EQ(Prefs.playerName, "Ann Lee");
  EXPECT_EQ(Prefs.tableChoice, 3u);
  EXPECT_EQ(Prefs.tableSpeed, 32768u);
  EXPECT_EQ(Prefs.tableRailSpeed, 1u);
  EXPECT_EQ(Prefs.tablePocketSize, 2u);
  EXPECT_EQ(Prefs.tableCushionCut, 3u);
  EXPECT_EQ(Cam.userView.position, (Vec3{1.5, -2.25, 301.0078125}));
  EXPECT_EQ(Cam.adversaryView.distance, 123.0625);
  EXPECT_EQ(KeyMapEncode(), keys);
}

// A value missing, of the wrong type or too large for its buffer: warning 95 and every default, also for
// the values read before it.
class PrefsDamage : public PrefsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PrefsDamage, RestoresAllDefaults) {
  WriteInstalledStore();
  PrefKey key = Key();
  const std::string name = GetParam();
  PrefType type{};
  size_t size = 0;
  std::array<uint8_t, 512> buffer{};
  ASSERT_EQ(PrefQuery(key, name, &type, buffer, &size), PrefStatus::Ok);
  // Non-default values before the damaged one, so that the restore shows.
  ASSERT_EQ(PrefSetBinary(key, "Background", Le32(1)), PrefStatus::Ok);
  // Both come before the damage, so that in the runs for Background and Window Rect the damaged
  // value replaces them and not the other way round.
  ASSERT_EQ(PrefSetString(key, "Window Rect", "1 2 300 400"), PrefStatus::Ok);
  // The type found by the query is swapped: a string becomes a number, a number or binary value
  // becomes a string.
  if (type == PrefType::String) ASSERT_EQ(PrefSetDword(key, name, 0), PrefStatus::Ok);
  else ASSERT_EQ(PrefSetString(key, name, "0"), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);

  EXPECT_EQ(ReadAfterRestart(), 1u);
  EXPECT_EQ(BoxTexts(), std::vector<uint32_t>{95});
  EXPECT_EQ(Prefs.options, PrefOptions{});
  EXPECT_EQ(Prefs.windowRect, (AppRect{0, 0, 640, 480}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PrefsDamage,
    ::testing::Values("Game Running", "Background", "Auto Lineup", "Auto Distance", "Music Volume", "Effects Volume",
                      "Mouse Sensitivity", "Full Screen", "Adversary View", "Lighted Balls", "No Textures",
                      "Shaded Table", "Auto Zoom", "Table Color", "Pentium Pro/II Optimization", "Use 3D Hardware",
                      "Full Screen X", "Full Screen Y", "Full Screen Bit Depth", "Full Screen Refresh", "Maximized",
                      "Window Rect", "Font Size", "Font Weight", "Font Charset", "Font Italic", "Font Name",
                      "Chat Font Size", "Chat Font Weight", "Chat Font Charset", "Chat Font Italic", "Chat Font Name",
                      "Chat Window Height", "Scene File (8-bit)", "Scene File (16-bit)", "Scene File (Direct3D)",
                      "User Views", "Keymap", "Player Name", "Table Choice", "Table Speed", "Table Rail Speed",
                      "Table Pocket Size", "Table Cushion Cut"),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a test name, so Scene File
      // (8-bit) becomes SceneFile8bit.
      std::string name;
      for (const char* c = info.param; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

TEST_F(PrefsTest, MissingOversizedAndShortValuesAreDamageToo) {
  WriteInstalledStore();
  // Ends by writing the store whole again, from the defaults that the damaged read left, so that
  // each following case has a single fault in it.
  const auto expectDamage = [&](const char* what) {
    EXPECT_EQ(ReadAfterRestart(), 1u) << what;
    EXPECT_EQ(BoxTexts(), std::vector<uint32_t>{95}) << what;
    WriteInstalledStore();
  };
  PrefKey key = Key();
  ASSERT_EQ(PrefDeleteValue(key, "Table Speed"), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
  expectDamage("missing");
  key = Key();
  ASSERT_EQ(PrefSetString(key, "Player Name", std::string(256, 'p')), PrefStatus::Ok);  // 257 bytes with its zero
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
  expectDamage("string of 257 bytes");
  key = Key();
  // The type is right, but one byte is stored where a number has four.
  ASSERT_EQ(PrefSetBinary(key, "Auto Zoom", std::vector<uint8_t>{1}), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
  expectDamage("one-byte number");
}

// The key map judges its own value: one it can use only in part is no damage to the other preferences.
TEST_F(PrefsTest, AKeymapOfAnotherCountOrLengthLeavesTheOtherPreferences) {
  // One map has the usual 114 bytes but a count of 55; the other has the count 56 but 120 bytes.
  std::vector<uint8_t> count55(114, 0x10);
  count55[0] = 55;
  count55[1] = 0;
  std::vector<uint8_t> longer(120, 0);
  longer[0] = 56;
  for (const auto& keymap : {count55, longer}) {
    ResetShellWorld();
    // Not the default 9830, so its return shows that the read did not fall back to the defaults.
    Prefs.tableSpeed = 1000;
    WriteInstalledStore();
    PrefKey key = Key();
    ASSERT_EQ(PrefSetBinary(key, "Keymap", keymap), PrefStatus::Ok);
    ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
    EXPECT_EQ(ReadAfterRestart(), 1u);
    EXPECT_TRUE(ui->boxes.empty());
    // Only the map with the other count is checked for a reset of its keys; for the longer one the
    // test asks just that the other preferences survive.
    if (keymap[0] == 55) {
      EXPECT_EQ(KeyActionTable.actions[0].key, KeyActionTable.actions[0].defaultKey);  // every key reset
    }
    EXPECT_EQ(Prefs.tableSpeed, 1000u);
  }
}

TEST_F(PrefsTest, UserViewsAreTakenOnlyWhenWholeMarkedAndUsable) {
  // The built-in value is 0.5, so 0.25 after a restart proves that the stored views were taken.
  Cam.userView.centreX = 0.25;
  WriteInstalledStore();
  // Whole and valid bytes, from which each case below is made by one alteration.
  const std::vector<uint8_t> good = Query("User Views")->data;
  auto withViews = [&](std::vector<uint8_t> value) {
    PrefKey key = Key();
    ASSERT_EQ(PrefSetBinary(key, "User Views", value), PrefStatus::Ok);
    ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
    EXPECT_EQ(ReadAfterRestart(), 1u);
    EXPECT_TRUE(ui->boxes.empty());
  };
  withViews(good);
  EXPECT_EQ(Cam.userView.centreX, 0.25);

  std::vector<uint8_t> marked255 = good;
  // The mark's bytes were 0 and 1, which is 256; with 255 in the low byte it reads 511.
  marked255[0] = 255;
  withViews(marked255);
  EXPECT_EQ(Cam.userView.centreX, 0.5);  // built in

  std::vector<uint8_t> nan = good;
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  // Byte 98, twelve doubles after the two-byte mark. memcpy is used because such an offset need
  // not be aligned for a double.
  std::memcpy(&nan[2 + 8 * 12], &notANumber, 8);  // the adversary view's distance
  withViews(nan);
  // The fault is in the adversary view, yet the user view falls back too: the value is taken as a
  // whole or not at all.
  EXPECT_EQ(Cam.userView.centreX, 0.5);
  EXPECT_EQ(Cam.adversaryView.distance, 240.0);

  withViews(std::vector<uint8_t>(good.begin(), good.begin() + 100));
  EXPECT_EQ(Cam.userView.centreX, 0.5);

  // Finite, but no view the camera can take: each keeps the views as they are.
  const size_t user = 2 + 8 * 15;
  // The user view starts at byte 122, after the mark and 15 doubles of the adversary view, so the
  // first two rows change the double at byte 242 and the third the one at byte 146. A failure
  // prints this offset.
  const struct {
    size_t at;
    double value;
  } unusable[] = {{user + 8 * 15, 1e300}, {user + 8 * 15, -0.01}, {user + 8 * 3, 2.0}, {user + 8 * 12, 1e9},
                  {2 + 8 * 12, 5000.0}, {2 + 8 * 5, 0.0}};
  for (const auto& c : unusable) {
    std::vector<uint8_t> value = good;
    std::memcpy(&value[c.at], &c.value, 8);
    withViews(value);
    EXPECT_EQ(Cam.userView.centreX, 0.5) << c.at;
  }
}

TEST_F(PrefsTest, WindowRectFillsTheNumbersPresent) {
  struct Case {
    const char* text;
    AppRect expected;
  };
  // The text 10 20 sets left and top and keeps 640 and 480 for the rest; a fifth number is
  // ignored. A rectangle with no area, one whose right edge 50 lies left of 100, and one far too
  // wide go back to the default as a whole.
  for (const Case& c : {Case{"10 20", {10, 20, 640, 480}}, Case{"abc", {0, 0, 640, 480}},
                        Case{"5 6 7 8 9", {5, 6, 7, 8}}, Case{"0 0 0 0", {0, 0, 640, 480}},
                        Case{"100 100 50 500", {0, 0, 640, 480}}, Case{"0 0 99999 480", {0, 0, 640, 480}}}) {
    WriteInstalledStore();
    PrefKey key = Key();
    ASSERT_EQ(PrefSetString(key, "Window Rect", c.text), PrefStatus::Ok);
    ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
    EXPECT_EQ(ReadAfterRestart(), 1u);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(Prefs.windowRect, c.expected) << c.text;
  }
}

TEST_F(PrefsTest, ValuesOutOfRangeAreMadeSafeWithoutAWarning) {
  struct Case {
    const char* name;
    uint32_t stored;
    // A function, because the value must be read after the restart and not when the table is
    // built.
    std::function<uint32_t()> read;
    uint32_t expected;
  };
  // Mouse sensitivity stops at its top, 10, while the other values out of range return to their
  // default, as Table Color 4 does to 0. Stored 256 has a low byte of 0, so that row fails if the
  // number is narrowed to eight bits before the limit is applied.
  const std::vector<Case> cases = {
      {"Mouse Sensitivity", 11, [] { return uint32_t{Prefs.options.mouseSensitivity}; }, 10},
      {"Mouse Sensitivity", 0xFFFFFFFF, [] { return uint32_t{Prefs.options.mouseSensitivity}; }, 10},
      {"Mouse Sensitivity", 256, [] { return uint32_t{Prefs.options.mouseSensitivity}; }, 10},
      {"Adversary View", 3, [] { return uint32_t{Prefs.options.adversaryView}; }, 1},
      {"Adversary View", 2, [] { return uint32_t{Prefs.options.adversaryView}; }, 2},
      {"Table Color", 4, [] { return uint32_t{Prefs.options.tableColor}; }, 0},
      {"Table Color", 3, [] { return uint32_t{Prefs.options.tableColor}; }, 3},
      {"Full Screen X", 0, [] { return Gfx.mode.width; }, 640},
      {"Full Screen X", 100000, [] { return Gfx.mode.width; }, 640},
      {"Full Screen Y", 479, [] { return Gfx.mode.height; }, 480},
      {"Full Screen Bit Depth", 24, [] { return Gfx.mode.bitsPerPixel; }, 8},
      {"Full Screen Bit Depth", 16, [] { return Gfx.mode.bitsPerPixel; }, 16},
      {"Table Choice", 4, [] { return Prefs.tableChoice; }, 0},
      {"Table Speed", 32769, [] { return Prefs.tableSpeed; }, 9830},
      {"Table Rail Speed", 0xFFFFFFFF, [] { return Prefs.tableRailSpeed; }, 11796},
      {"Table Pocket Size", 40000, [] { return Prefs.tablePocketSize; }, 4096},
      {"Table Cushion Cut", 32769, [] { return Prefs.tableCushionCut; }, 0},
  };
  for (const auto& c : cases) {
    WriteInstalledStore();
    PrefKey key = Key();
    // Keeps the stored type, since a changed type would be damage and bring the warning.
    const PrefType type = Query(c.name)->type;
    ASSERT_EQ(type == PrefType::Dword ? PrefSetDword(key, c.name, c.stored) : PrefSetBinary(key, c.name, Le32(c.stored)),
              PrefStatus::Ok);
    ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
    EXPECT_EQ(ReadAfterRestart(), 1u);
    EXPECT_TRUE(ui->boxes.empty()) << c.name;
    EXPECT_EQ(c.read(), c.expected) << c.name << " stored as " << c.stored;
  }
}

TEST_F(PrefsTest, AFontNameLongerThanTheFaceTakesTheDefault) {
  WriteInstalledStore();
  PrefKey key = Key();
  // One character more than the longest name kept, which the chat font uses; the long name resets
  // only itself.
  ASSERT_EQ(PrefSetString(key, "Font Name", std::string(64, 'n')), PrefStatus::Ok);
  ASSERT_EQ(PrefSetString(key, "Chat Font Name", std::string(63, 'c')), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
  EXPECT_EQ(ReadAfterRestart(), 1u);
  EXPECT_TRUE(ui->boxes.empty());
  EXPECT_EQ(Prefs.statusFont.name, "MS Sans Serif");
  EXPECT_EQ(Prefs.chatFont.name, std::string(63, 'c'));
}

TEST_F(PrefsTest, DefaultsLeaveTheChatHeightAndTheViews) {
  // The chat height and the user view keep what is set here, while the player name, set the same
  // way, is reset.
  Prefs.chatWindowHeight = 9;
  Cam.userView.centreY = 0.75;
  Prefs.playerName = "Ann";
  GameDefaultScenePaths[kPrefScene16Bit] = "/d/backroom_16.scn";
  PrefSetDefaults();
  EXPECT_EQ(Prefs.chatWindowHeight, 9u);
  EXPECT_EQ(Cam.userView.centreY, 0.75);
  EXPECT_EQ(Prefs.playerName, "");
  EXPECT_EQ(Prefs.sceneFiles[kPrefScene16Bit], "/d/backroom_16.scn");
  EXPECT_EQ(Prefs.sceneFiles[kPrefScene8Bit], "");
  EXPECT_EQ(KeyActionTable.actions[0].key, KeyActionTable.actions[0].defaultKey);
}

TEST_F(PrefsTest, WriteFailsWithoutTheKeyOrWhenTheSaveFails) {
  // Nothing has created the key yet, so the write is refused with message 96.
  EXPECT_EQ(PrefWrite(), 0u);
  EXPECT_EQ(BoxTexts(), std::vector<uint32_t>{96});
  WriteInstalledStore();
  auto temp = file;
  temp += ".tmp";
  // A folder in the place of the temporary file makes the save fail, although the key exists.
  std::filesystem::create_directory(temp);
  Prefs.tableSpeed = 5;
  EXPECT_EQ(PrefWrite(), 0u);  // the save failed: not reported as written
}

TEST_F(PrefsTest, SetOptionsHandsEachOptionToItsOwner) {
  struct Case {
    const char* option;
    // A pointer to member, so that one loop can set a different option for each case.
    uint8_t PrefOptions::*field;
    uint8_t value;
    std::function<bool()> applied;
  };
  const std::vector<Case> cases = {
      {"Background", &PrefOptions::background, 1, [] { return SceneOptions.drawWholeRoom; }},
      {"Auto Lineup", &PrefOptions::autoLineup, 1, [] { return PlayControl.autoLineup == 1; }},
      {"Auto Distance", &PrefOptions::autoDistance, 1, [] { return Cam.autoDistance; }},
      {"Music Volume", &PrefOptions::musicVolume, 1, [] { return SoundEvents.music.load(); }},
      {"Effects Volume", &PrefOptions::effectsVolume, 1,
       [] { return SoundEvents.gate.load(); }},
      {"Mouse Sensitivity", &PrefOptions::mouseSensitivity, 10, [] { return Mouse.speed == 704; }},
      {"Adversary View", &PrefOptions::adversaryView, 2, [] { return PlayControl.adversaryView == 2; }},
      {"Lighted Balls", &PrefOptions::lightedBalls, 1, [] { return SceneOptions.perPixelBalls; }},
      {"No Textures", &PrefOptions::noTextures, 0, [] { return SceneOptions.texturesOn; }},
      {"Shaded Table", &PrefOptions::shadedTable, 1, [] { return SceneOptions.shadedTable; }},
      {"Auto Zoom", &PrefOptions::autoZoom, 1, [] { return PlayControl.autoZoom == 1; }},
      {"Table Color", &PrefOptions::tableColor, 2, [] { return SceneOptions.tableColour == 2; }},
      {"Pentium Pro/II Optimization", &PrefOptions::pentiumOptimization, 1,
       [] { return WCDriver.preference == 1; }},
      {"Use 3D Hardware", &PrefOptions::use3DHardware, 1, [] { return DrvFlags.no3DHardware == 0; }},
  };
  // Given by position, so the order of the fields in PrefOptions matters: the ninth is noTextures,
  // where 1 means textures off.
  const PrefOptions zero{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // every option off, textures included
  for (const auto& c : cases) {
    PrefSetOptions(zero);
    // Shows that the effect is absent beforehand; otherwise the check after the change would prove
    // nothing.
    ASSERT_FALSE(c.applied()) << c.option;
    // Cleared after the zero options are set, so that a redraw request can only come from the call
    // under test.
    SceneFrame.fullRedraw = false;
    PrefOptions one = zero;
    one.*c.field = c.value;
    PrefSetOptions(one);
    EXPECT_TRUE(c.applied()) << c.option;
    EXPECT_TRUE(SceneFrame.fullRedraw) << c.option;
    EXPECT_EQ(PrefCurrentOptions(), one);
  }
}

TEST_F(PrefsTest, NoInstalledDataIsTheFatalMessage) {
  // The test program has no data folder beside it.
  AppInstallDir = "/unchanged";
  // A failed search must leave AppInstallDir alone, which the next check shows.
  EXPECT_EQ(PrefGetInstallPath(), 0u);
  EXPECT_EQ(AppInstallDir, "/unchanged");
  EXPECT_EQ(BoxTexts(), std::vector<uint32_t>{94});
}

}  // namespace
