/*
 * Moves the player's settings between the preference key and the game's live state. One table
 * gives each stored value its name, kind, type and accessors; PrefRead walks it to fill Prefs,
 * Gfx.mode, the camera views and the key map, and PrefWrite walks it to store them. Reading does
 * not put the options into effect: PrefApplyOptions hands them to the scene, sound, mouse and play
 * modules, and PrefSetOptions calls it after replacing the set. A missing or damaged entry makes
 * PrefRead fall back to PrefSetDefaults.
 */
#include "app/prefs.h"

#include "app/game_loop.h"
#include "display/cd_audio.h"
#include "display/gfx.h"
#include "display/sound.h"
#include "display/wc_driver.h"
#include "display/sound_events.h"
#include "physics/trace.h"
#include "platform/pref_store.h"
#include "platform/system_info.h"
#include "play/camera.h"
#include "play/keymap.h"
#include "play/mouse.h"
#include "play/play_control.h"
#include "render/frame.h"
#include "render/renderer_binding.h"
#include "render/scene_options.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PrefState Prefs;

namespace {

constexpr uint32_t kMsgNotInstalled = 94;
constexpr uint32_t kMsgPrefsDamaged = 95;
constexpr uint32_t kMsgRegistryDamaged = 96;
constexpr uint32_t kStrFontName = 75, kStrFontWeight = 77, kStrFontCharset = 78;
constexpr uint32_t kStrFontSize640 = 79, kStrFontSize800 = 80, kStrFontSize1024 = 81;

// The most bytes a stored text may have; ReadEntry offers the query no more room than this.
constexpr size_t kStringCapacity = 256;
// Two marker bytes and 32 doubles of 8 bytes: 2 + 256 = 258.
constexpr size_t kUserViewsSize = 258;
constexpr uint16_t kUserViewsPayload = 256;
constexpr double kUserViewsReach = 1024.0;
constexpr uint32_t kSliderMax = 32768;
constexpr uint32_t kFullScreenMaxSide = 16384;
constexpr int32_t kWindowCoordMax = 32767;

// ---- Range checks: a stored value is outside input. A value out of range takes its default, except the
// mouse sensitivity, which is limited to its range.

uint32_t Checked(const char* name, uint32_t value, uint32_t low, uint32_t high, uint32_t fallback) {
  // Both bounds are allowed values. A stored "Table Color" of 3 is kept, while 7 is traced and
  // becomes 0.
  if (value >= low && value <= high) return value;
  DebugTrace(1, "preference \"%s\" = %u is out of range; using %u", name, value, fallback);
  return fallback;
}

bool WindowRectValid(const AppRect& r) {
  // The coordinates are bounded before the extents are asked for, so the difference of two of them
  // is at most 65534 and cannot overflow.
  const auto inRange = [](int32_t v) { return v >= -kWindowCoordMax && v <= kWindowCoordMax; };
  return inRange(r.left) && inRange(r.top) && inRange(r.right) && inRange(r.bottom) && r.Width() > 0 &&
         r.Height() > 0;
}

// A number from the string table, as the defaults of the fonts are kept there.
int32_t StringNumber(uint32_t id) { return std::atoi(std::string(ResLoadString(id)).c_str()); }

PrefFont DefaultFont() {
  const int32_t width = AppShell.desktopWidth;
  PrefFont font;
  // A desktop 1280 wide takes the 1024 size. The middle size needs a width of exactly 800, so any
  // other width below 1024 takes the 640 size.
  font.size = StringNumber(width >= 1024 ? kStrFontSize1024 : width == 800 ? kStrFontSize800 : kStrFontSize640);
  font.weight = static_cast<uint32_t>(StringNumber(kStrFontWeight));
  font.charset = static_cast<uint32_t>(StringNumber(kStrFontCharset));
  font.italic = 0;
  // Cut to the limit that ReadFontName enforces, so a default name that was written passes when it
  // is read back.
  font.name = std::string(ResLoadString(kStrFontName)).substr(0, kPrefFontNameMax);
  return font;
}

// Writes the form that ReadWindowRect scans: the default rectangle gives "0 0 640 480". Four
// numbers of at most 11 characters, three spaces and the terminator need 48 bytes, so 64 hold
// them.
std::string WindowRectText(const AppRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", r.left, r.top, r.right, r.bottom);
  return text;
}

// Fills the numbers present, as a scan with "%d %d %d %d" does; the rest keep their values.
void ReadWindowRect(const std::string& text) {
  // Works on a copy, so a rectangle that fails the check never reaches Prefs. With 0 0 640 480 in
  // place, the text "10 20" gives 10 20 640 480, which passes.
  AppRect r = Prefs.windowRect;
  std::sscanf(text.c_str(), "%d %d %d %d", &r.left, &r.top, &r.right, &r.bottom);
  if (WindowRectValid(r)) {
    Prefs.windowRect = r;
  } else {
    DebugTrace(1, "preference \"Window Rect\" = \"%s\" is out of range; using 0 0 640 480", text.c_str());
    Prefs.windowRect = {0, 0, 640, 480};
  }
}

void ReadFontName(PrefFont& font, const std::string& text) {
  // A name that is too long is replaced, not cut, since a cut name could match no font or a
  // different one. The size, weight and charset already read stay.
  if (text.size() <= kPrefFontNameMax) {
    font.name = text;
  } else {
    DebugTrace(1, "a stored font name of %zu characters is too long; using the default", text.size());
    font.name = DefaultFont().name;
  }
}

// ---- "User Views": u16 256, then the adversary shooting view and the momentary user view, f64 little-endian.

void PutDouble(uint8_t*& at, double v) {
  // Shifting the bits out of an integer fixes the byte order whatever the machine's own is: 1.0 is
  // stored as six zero bytes, then F0 3F. The pointer is taken by reference and ends 8 bytes
  // further on, so calls can follow one another.
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) *at++ = static_cast<uint8_t>(bits >> (8 * i));
}

// The mirror of PutDouble. It checks no end, so the caller must know that 8 bytes remain.
double TakeDouble(const uint8_t*& at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(*at++) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void PutVec(uint8_t*& at, const Vec3& v) {
  PutDouble(at, v.x);
  PutDouble(at, v.y);
  PutDouble(at, v.z);
}

Vec3 TakeVec(const uint8_t*& at) {
  Vec3 v;
  v.x = TakeDouble(at);
  v.y = TakeDouble(at);
  v.z = TakeDouble(at);
  return v;
}

std::array<uint8_t, kUserViewsSize> UserViewsValue() {
  std::array<uint8_t, kUserViewsSize> value{};
  // The marker is little-endian as well: 256 is stored as the bytes 0 and 1.
  value[0] = kUserViewsPayload & 0xFF;
  value[1] = kUserViewsPayload >> 8;
  uint8_t* at = value.data() + 2;
  // The adversary view fills 15 doubles, four vectors and three numbers; the user view fills 17,
  // five vectors and two numbers. Together they use up the payload exactly, so a field added to
  // either list needs a new size and the same step in ReadUserViews.
  const CamRelView& a = Cam.adversaryView;
  for (const Vec3& v : {a.lookAt, a.negRight, a.negUp, a.negView}) PutVec(at, v);
  for (double d : {a.distance, a.centreX, a.centreY}) PutDouble(at, d);
  const CamView& u = Cam.userView;
  for (const Vec3& v : {u.lookAt, u.right, u.up, u.view, u.position}) PutVec(at, v);
  for (double d : {u.centreX, u.centreY}) PutDouble(at, d);
  return value;
}

// Used only when whole, marked with 256, made of finite numbers and views the camera can take; otherwise both views
// stay as they are.
void ReadUserViews(std::span<const uint8_t> value) {
  // The size is tested first, so the two marker bytes are known to exist before they are read.
  if (value.size() != kUserViewsSize || (value[0] | value[1] << 8) != kUserViewsPayload) return;
  const uint8_t* at = value.data() + 2;
  // Both views are decoded into locals in the order UserViewsValue writes them; the camera is not
  // touched until every check has passed.
  CamRelView a;
  a.lookAt = TakeVec(at);
  a.negRight = TakeVec(at);
  a.negUp = TakeVec(at);
  a.negView = TakeVec(at);
  a.distance = TakeDouble(at);
  a.centreX = TakeDouble(at);
  a.centreY = TakeDouble(at);
  CamView u;
  u.lookAt = TakeVec(at);
  u.right = TakeVec(at);
  u.up = TakeVec(at);
  u.view = TakeVec(at);
  u.position = TakeVec(at);
  u.centreX = TakeDouble(at);
  u.centreY = TakeDouble(at);
  // A second pass over the raw bytes covers all 32 numbers without naming the fields. TakeDouble
  // moves p on, which is why the loop has no step of its own.
  for (const uint8_t* p = value.data() + 2; p < value.data() + kUserViewsSize;) {
    if (!std::isfinite(TakeDouble(p))) {
      DebugTrace(1, "preference \"User Views\" holds a number that is not finite; keeping the views");
      return;
    }
  }
  // Views the camera can take: unit axes, points and distance within reach (the camera stays within 512 units of
  // the room's centre) and projection centres inside the viewport, so that every projected point is a number.
  const auto unit = [](const Vec3& v) { return std::fabs(VecLength(v) - 1.0) <= 0.01; };
  // The distance is measured from the origin, so a vector of length 1024 still passes and a longer
  // one does not.
  const auto near = [](const Vec3& p) { return VecLength(p) <= kUserViewsReach; };
  const auto inside = [](double centre) { return centre >= 0.0 && centre <= 1.0; };
  // An axis may be off by a hundredth: a length of 0.995 passes, one of 0.98 does not.
  const bool axes = unit(a.negRight) && unit(a.negUp) && unit(a.negView) && unit(u.right) && unit(u.up) && unit(u.view);
  const bool points = near(a.lookAt) && near(u.lookAt) && near(u.position) && a.distance >= 0.0 &&
                      a.distance <= kUserViewsReach;
  const bool centres = inside(a.centreX) && inside(a.centreY) && inside(u.centreX) && inside(u.centreY);
  if (!axes || !points || !centres) {
    DebugTrace(1, "preference \"User Views\" holds a view the camera cannot take; keeping the views");
    return;
  }
  // The two views are replaced together, so one bad number in either keeps both old ones.
  Cam.adversaryView = a;
  Cam.userView = u;
}

// ---- The values in the order they are read and written ("Installed" is handled apart).

enum class Kind : uint8_t { Number, Text, UserViews, Keymap };

// One row of the table. A Number row fills get and set, a Text row getText and setText; the other
// two kinds leave all four null, so the kind must be looked at before an accessor is called. The
// type is what a stored value must have to be accepted, and for a number it also decides how it is
// written.
struct Entry {
  const char* name;
  Kind kind;
  PrefType type;
  uint32_t (*get)();
  void (*set)(uint32_t);
  std::string (*getText)();
  void (*setText)(const std::string&);
};

// The accessors are plain function pointers, so the lambdas given in the table must capture
// nothing.
constexpr Entry Dword(const char* name, uint32_t (*get)(), void (*set)(uint32_t)) {
  return {name, Kind::Number, PrefType::Dword, get, set, nullptr, nullptr};
}
// Still a 4-byte number in the program; only its stored type differs from that of Dword.
constexpr Entry Binary(const char* name, uint32_t (*get)(), void (*set)(uint32_t)) {
  return {name, Kind::Number, PrefType::Binary, get, set, nullptr, nullptr};
}
constexpr Entry Text(const char* name, std::string (*get)(), void (*set)(const std::string&)) {
  return {name, Kind::Text, PrefType::String, nullptr, nullptr, get, set};
}

PrefOptions& O() { return Prefs.options; }
// Keeps the low 8 bits, so 256 becomes 0. Values with a range are therefore checked or limited
// before they are narrowed, or a stored 256 would slip through as 0.
uint8_t Low(uint32_t v) { return static_cast<uint8_t>(v); }

// clang-format off
const Entry kEntries[] = {
    Binary("Game Running", [] { return uint32_t{Prefs.gameRunning}; }, [](uint32_t v) { Prefs.gameRunning = Low(v); }),
    Binary("Background", [] { return uint32_t{O().background}; }, [](uint32_t v) { O().background = Low(v); }),
    Binary("Auto Lineup", [] { return uint32_t{O().autoLineup}; }, [](uint32_t v) { O().autoLineup = Low(v); }),
    Binary("Auto Distance", [] { return uint32_t{O().autoDistance}; }, [](uint32_t v) { O().autoDistance = Low(v); }),
    Dword("Music Volume", [] { return uint32_t{O().musicVolume}; }, [](uint32_t v) { O().musicVolume = Low(v); }),
    Dword("Effects Volume", [] { return uint32_t{O().effectsVolume}; }, [](uint32_t v) { O().effectsVolume = Low(v); }),
    Dword("Mouse Sensitivity", [] { return uint32_t{O().mouseSensitivity}; },
          [](uint32_t v) { O().mouseSensitivity = Low(std::min<uint32_t>(v, 10)); }),
    Binary("Full Screen", [] { return Prefs.fullScreen; }, [](uint32_t v) { Prefs.fullScreen = v; }),
    Binary("Adversary View", [] { return uint32_t{O().adversaryView}; },
           [](uint32_t v) { O().adversaryView = Low(Checked("Adversary View", v, 0, 2, 1)); }),
    Binary("Lighted Balls", [] { return uint32_t{O().lightedBalls}; }, [](uint32_t v) { O().lightedBalls = Low(v); }),
    Binary("No Textures", [] { return uint32_t{O().noTextures}; }, [](uint32_t v) { O().noTextures = Low(v); }),
    Binary("Shaded Table", [] { return uint32_t{O().shadedTable}; }, [](uint32_t v) { O().shadedTable = Low(v); }),
    Binary("Auto Zoom", [] { return uint32_t{O().autoZoom}; }, [](uint32_t v) { O().autoZoom = Low(v); }),
    Binary("Table Color", [] { return uint32_t{O().tableColor}; },
           [](uint32_t v) { O().tableColor = Low(Checked("Table Color", v, 0, 3, 0)); }),
    Binary("Pentium Pro/II Optimization", [] { return uint32_t{O().pentiumOptimization}; },
           [](uint32_t v) { O().pentiumOptimization = Low(v); }),
    Binary("Use 3D Hardware", [] { return uint32_t{O().use3DHardware}; }, [](uint32_t v) { O().use3DHardware = Low(v); }),
    Dword("Full Screen X", [] { return Gfx.mode.width; },
          [](uint32_t v) { Gfx.mode.width = Checked("Full Screen X", v, 640, kFullScreenMaxSide, 640); }),
    Dword("Full Screen Y", [] { return Gfx.mode.height; },
          [](uint32_t v) { Gfx.mode.height = Checked("Full Screen Y", v, 480, kFullScreenMaxSide, 480); }),
    Dword("Full Screen Bit Depth", [] { return Gfx.mode.bitsPerPixel; },
          [](uint32_t v) { Gfx.mode.bitsPerPixel = v == 16 ? 16 : Checked("Full Screen Bit Depth", v, 8, 8, 8); }),
    Dword("Full Screen Refresh", [] { return Gfx.mode.refreshHz; }, [](uint32_t v) { Gfx.mode.refreshHz = v; }),
    Binary("Maximized", [] { return Prefs.maximized; }, [](uint32_t v) { Prefs.maximized = v; }),
    Text("Window Rect", [] { return WindowRectText(Prefs.windowRect); }, ReadWindowRect),
    Dword("Font Size", [] { return static_cast<uint32_t>(Prefs.statusFont.size); },
          [](uint32_t v) { Prefs.statusFont.size = static_cast<int32_t>(v); }),
    Dword("Font Weight", [] { return Prefs.statusFont.weight; }, [](uint32_t v) { Prefs.statusFont.weight = v; }),
    Dword("Font Charset", [] { return Prefs.statusFont.charset; }, [](uint32_t v) { Prefs.statusFont.charset = v; }),
    Binary("Font Italic", [] { return Prefs.statusFont.italic; }, [](uint32_t v) { Prefs.statusFont.italic = v; }),
    Text("Font Name", [] { return Prefs.statusFont.name; }, [](const std::string& t) { ReadFontName(Prefs.statusFont, t); }),
    Dword("Chat Font Size", [] { return static_cast<uint32_t>(Prefs.chatFont.size); },
          [](uint32_t v) { Prefs.chatFont.size = static_cast<int32_t>(v); }),
    Dword("Chat Font Weight", [] { return Prefs.chatFont.weight; }, [](uint32_t v) { Prefs.chatFont.weight = v; }),
    Dword("Chat Font Charset", [] { return Prefs.chatFont.charset; }, [](uint32_t v) { Prefs.chatFont.charset = v; }),
    Binary("Chat Font Italic", [] { return Prefs.chatFont.italic; }, [](uint32_t v) { Prefs.chatFont.italic = v; }),
    Text("Chat Font Name", [] { return Prefs.chatFont.name; }, [](const std::string& t) { ReadFontName(Prefs.chatFont, t); }),
    Dword("Chat Window Height", [] { return Prefs.chatWindowHeight; }, [](uint32_t v) { Prefs.chatWindowHeight = v; }),
    Text("Scene File (8-bit)", [] { return Prefs.sceneFiles[kPrefScene8Bit]; },
         [](const std::string& t) { Prefs.sceneFiles[kPrefScene8Bit] = t; }),
    Text("Scene File (16-bit)", [] { return Prefs.sceneFiles[kPrefScene16Bit]; },
         [](const std::string& t) { Prefs.sceneFiles[kPrefScene16Bit] = t; }),
    Text("Scene File (Direct3D)", [] { return Prefs.sceneFiles[kPrefSceneDirect3D]; },
         [](const std::string& t) { Prefs.sceneFiles[kPrefSceneDirect3D] = t; }),
    {"User Views", Kind::UserViews, PrefType::Binary, nullptr, nullptr, nullptr, nullptr},
    {"Keymap", Kind::Keymap, PrefType::Binary, nullptr, nullptr, nullptr, nullptr},
    Text("Player Name", [] { return Prefs.playerName; }, [](const std::string& t) { Prefs.playerName = t; }),
    Dword("Table Choice", [] { return Prefs.tableChoice; },
          [](uint32_t v) { Prefs.tableChoice = Checked("Table Choice", v, 0, 3, 0); }),
    Dword("Table Speed", [] { return Prefs.tableSpeed; },
          [](uint32_t v) { Prefs.tableSpeed = Checked("Table Speed", v, 0, kSliderMax, 9830); }),
    Dword("Table Rail Speed", [] { return Prefs.tableRailSpeed; },
          [](uint32_t v) { Prefs.tableRailSpeed = Checked("Table Rail Speed", v, 0, kSliderMax, 11796); }),
    Dword("Table Pocket Size", [] { return Prefs.tablePocketSize; },
          [](uint32_t v) { Prefs.tablePocketSize = Checked("Table Pocket Size", v, 0, kSliderMax, 4096); }),
    Dword("Table Cushion Cut", [] { return Prefs.tableCushionCut; },
          [](uint32_t v) { Prefs.tableCushionCut = Checked("Table Cushion Cut", v, 0, kSliderMax, 0); }),
};
// clang-format on

// One value as the reader expects it: the right type, and a size that fits the buffer of its kind.
// A number must be exactly 4 bytes. false when it is missing or damaged.
bool ReadEntry(const PrefKey& key, const Entry& e) {
  // Handled before the common query, because the key map has its own reader and no accessors in
  // its row.
  if (e.kind == Kind::Keymap) {
    // The key map reads its own value; one it can use in part still counts as read.
    const KeymapRead read = KeyMapReadPreference(key);
    if (read == KeymapRead::Missing || read == KeymapRead::WrongType) {
      DebugTrace(1, "preference \"Keymap\" is missing or damaged");
      return false;
    }
    return true;
  }
  std::array<uint8_t, kUserViewsSize> buffer{};
  // The limit depends on the kind, though the buffer is sized for the largest. A number stored
  // with more than 4 bytes has no room here, and the size test below catches one with fewer.
  const size_t capacity = e.kind == Kind::Number ? 4 : e.kind == Kind::Text ? kStringCapacity : kUserViewsSize;
  PrefType type{};
  size_t size = 0;
  // A query that fails and a value of the wrong type are treated alike: nothing is set and the
  // caller hears of damage.
  if (PrefQuery(key, e.name, &type, std::span(buffer).first(capacity), &size) != PrefStatus::Ok || type != e.type) {
    DebugTrace(1, "preference \"%s\" is missing or damaged", e.name);
    return false;
  }
  switch (e.kind) {
    case Kind::Number:
      if (size != 4) {
        DebugTrace(1, "preference \"%s\" has %zu bytes, not 4", e.name, size);
        return false;
      }
      // Little-endian, so the bytes 80 02 00 00 give 640. The top byte is widened to unsigned
      // before its shift, since a value of 128 or more would otherwise reach the sign bit of an
      // int.
      e.set(buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<uint32_t>(buffer[3]) << 24);
      break;
    case Kind::Text:
      e.setText(std::string(reinterpret_cast<const char*>(buffer.data()), size - 1));
      break;
    case Kind::UserViews:
      // Views that are refused do not count as damage: the entry is still reported as read, and
      // the other preferences are kept.
      ReadUserViews(std::span(buffer).first(size));
      break;
    // The key map returned above; the case is here so that the switch names every kind.
    case Kind::Keymap:
      break;
  }
  return true;
}

PrefStatus WriteEntry(const PrefKey& key, const Entry& e) {
  switch (e.kind) {
    case Kind::Number:
      // The stored type must match the one ReadEntry asks for, or the next start would find the
      // value damaged.
      if (e.type == PrefType::Dword) return PrefSetDword(key, e.name, e.get());
      {
        const uint32_t v = e.get();
        // Low byte first, the order in which ReadEntry puts the number together.
        const std::array<uint8_t, 4> bytes = {Low(v), Low(v >> 8), Low(v >> 16), Low(v >> 24)};
        return PrefSetBinary(key, e.name, bytes);
      }
    case Kind::Text:
      return PrefSetString(key, e.name, e.getText());
    case Kind::UserViews:
      return PrefSetBinary(key, e.name, UserViewsValue());
    case Kind::Keymap:
      return KeyMapWritePreference(key);
  }
  // No kind in the table gets here, as each case returns.
  return PrefStatus::BadName;
}

PrefStatus OpenOrCreateKey(PrefKey* key) {
  // Any failure to open leads to an attempt to create, and the caller then gets the status of the
  // creation.
  if (PrefKeyOpen(kPrefRegistryKey, key) == PrefStatus::Ok) return PrefStatus::Ok;
  DebugTrace(1, "no preferences yet; creating them");
  return PrefKeyCreate(kPrefRegistryKey, key);
}

}  // namespace

// On success AppInstallDir holds the folder; on failure it is left as it was, the player is told,
// and 0 is returned.
uint32_t PrefGetInstallPath() {
  if (const auto dir = PlatformInstallDir()) {
    AppInstallDir = *dir;
    return 1;
  }
  AppFatalErrorBox(kMsgNotInstalled);
  return 0;
}

// A machine that has never run the game has no preference key: it is created here, where an installer
// would have made it. A failed write of "Installed" keeps the key, so the next start tries again.
uint32_t PrefRead() {
  PrefKey key;
  if (OpenOrCreateKey(&key) != PrefStatus::Ok) {
    AppFatalErrorBox(kMsgNotInstalled);
    return 0;
  }
  PrefType type{};
  size_t size = 0;
  std::array<uint8_t, 4> installed{};
  // Only the absence of the mark means a first run. Its value is not looked at, and any other
  // answer goes on to the table.
  if (PrefQuery(key, "Installed", &type, installed, &size) == PrefStatus::NotFound) {
    // The defaults are set in memory alone; here only the mark is stored, and the values follow
    // when PrefWrite runs.
    PrefSetDefaults();
    if (PrefSetDword(key, "Installed", 1) != PrefStatus::Ok || PrefFlush() != PrefStatus::Ok)
      DebugTrace(1, "\"Installed\" could not be written; the preferences stay as they are");
    return 1;
  }
  for (const Entry& e : kEntries) {
    // The first bad entry ends the reading. Fields already taken from the key are overwritten
    // wherever PrefSetDefaults covers them, so good and damaged settings are not mixed there. The
    // result is still 1, because the game can run on defaults.
    if (!ReadEntry(key, e)) {
      AppWarningBox(kMsgPrefsDamaged);
      PrefSetDefaults();
      return 1;
    }
  }
  return 1;
}

uint32_t PrefWrite() {
  PrefKey key;
  // The key is opened but not created here, since PrefRead has already made it on a first run.
  if (PrefKeyOpen(kPrefRegistryKey, &key) != PrefStatus::Ok) {
    AppWarningBox(kMsgRegistryDamaged);
    return 0;
  }
  for (const Entry& e : kEntries)
    if (WriteEntry(key, e) != PrefStatus::Ok) return 0;
  // Reached only when every entry was written. A failed entry returns earlier, and the ones
  // written before it are not undone.
  return PrefFlush() == PrefStatus::Ok ? 1 : 0;
}

// Sets the stored state only; the options take effect through PrefApplyOptions. The camera views
// are not among the fields reset.
void PrefSetDefaults() {
  Prefs.gameRunning = 0;
  Prefs.options = PrefOptions{};
  Prefs.fullScreen = 0;
  Gfx.mode = GfxMode{640, 480, 8, 0};
  Prefs.windowRect = {0, 0, 640, 480};
  Prefs.maximized = 0;
  // The fonts depend on the desktop width and the string table, so both must be ready before
  // defaults are set.
  Prefs.statusFont = DefaultFont();
  Prefs.chatFont = DefaultFont();
  // GameDefaultScenePaths is indexed by the same scene kinds, so it needs a path for every slot.
  for (size_t kind = 0; kind < Prefs.sceneFiles.size(); ++kind) Prefs.sceneFiles[kind] = GameDefaultScenePaths[kind];
  KeyMapResetToDefaults();
  Prefs.playerName.clear();
  Prefs.tableChoice = 0;
  // The four slider values repeat the fallbacks in the table and must be changed with them. On the
  // scale of 32768, 9830 is about 0.30, 11796 about 0.36 and 4096 exactly 0.125.
  Prefs.tableSpeed = 9830;
  Prefs.tableRailSpeed = 11796;
  Prefs.tablePocketSize = 4096;
  Prefs.tableCushionCut = 0;
}

// Returns a copy made under the lock, so the caller can read several options of one set without
// holding it.
PrefOptions PrefCurrentOptions() {
  std::lock_guard guard(Prefs.optionsLock);
  return Prefs.options;
}

void PrefSetOptions(const PrefOptions& options) {
  {
    // The lock ends with this block, because PrefApplyOptions takes it again through
    // PrefCurrentOptions on the same thread.
    std::lock_guard guard(Prefs.optionsLock);
    Prefs.options = options;
  }
  PrefApplyOptions();
  // Set after the new options are in place, so the full redraw it asks for shows them.
  SceneFrame.fullRedraw = true;
}

void PrefApplyOptions() {
  // One copy serves the whole function, so a change made meanwhile cannot mix two sets of options.
  const PrefOptions o = PrefCurrentOptions();
  SceneOptions.drawWholeRoom = o.background != 0;
  PlayControl.autoLineup = o.autoLineup;
  Cam.autoDistance = o.autoDistance != 0;
  SndSetMusic(o.musicVolume);
  SndEnable(o.effectsVolume);
  // A volume of 0 also shuts the gate of the sound events; any other volume opens it.
  SoundEvents.gate = o.effectsVolume != 0;
  MouseSetSensitivity(o.mouseSensitivity);
  PlayControl.adversaryView = o.adversaryView;
  SceneOptions.perPixelBalls = o.lightedBalls != 0;
  // The preference says what to leave out and the scene what to draw, so the sense is reversed, as
  // it is for the 3D hardware flag below.
  SceneOptions.texturesOn = o.noTextures == 0;
  SceneOptions.shadedTable = o.shadedTable != 0;
  PlayControl.autoZoom = o.autoZoom;
  // Limited again here, since options that come through PrefSetOptions have not passed the range
  // check of the table.
  SceneOptions.tableColour = std::min<uint8_t>(o.tableColor, 3);
  WCDriver.preference = o.pentiumOptimization;
  DrvFlags.no3DHardware = o.use3DHardware == 0 ? 1 : 0;
  // Shadows and ball detail have no preference and are switched on at every call.
  SceneOptions.shadows = true;
  SceneOptions.ballDetail = true;
}

// Ends by applying the whole set, so the other options take effect again along with the volume.
void PrefApplyEffectsVolume() {
  SndEnable(PrefCurrentOptions().effectsVolume);
  PrefApplyOptions();
}

void PrefApplyMusic() {
  // Does nothing before the game is initialised, so the CD is neither started nor closed too
  // early.
  if (!GameInitialised) return;
  // Any volume above 0 starts the music and 0 closes the CD; the level itself is set in
  // PrefApplyOptions.
  if (PrefCurrentOptions().musicVolume) CDPlay();
  else CDClose();
}
