/*
 * Fits a loaded scene to the current table colour, colour depth and pocket sizes.
 * ScenePostLoadPasses sets the palette, ramps and shading first, then walks the table's tree to
 * gather collision faces, pocket tags and pointers to the coordinates that follow the pocket
 * sizes. SceneMovePocketVertices writes through those pointers, so what the walk gathers is good
 * only for the scene it came from. A colour or pocket change later reruns its own step without a
 * new walk.
 */
#include "render/scene_post_load.h"

#include "display/dd_setup.h"
#include "display/palette.h"
#include "physics/params.h"
#include "physics/table_geometry.h"
#include "play/play_control.h"
#include "render/ball_pixels.h"
#include "render/frame.h"
#include "render/renderer_calls.h"
#include "render/shaded_spans.h"
#include "render/scene_options.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

namespace {
// Each colour fills its plain and its shaded row alike; SceneShadeSetup later replaces the shaded
// rows of top, side and slant, but not of the cloth.
constexpr TableColourTable Rows(RgbRow green, RgbRow tan, RgbRow red, RgbRow cyan) {
  return {green, green, tan, tan, red, red, cyan, cyan};
}
}  // namespace

TableColourTable TableColourCloth = Rows({0, 124, 32}, {172, 148, 108}, {172, 0, 0}, {0, 132, 132});
TableColourTable TableColourTop = Rows({0, 144, 40}, {152, 132, 96}, {152, 0, 0}, {0, 164, 164});
TableColourTable TableColourSide = Rows({0, 116, 28}, {124, 104, 80}, {124, 0, 0}, {0, 116, 116});
TableColourTable TableColourSlant = Rows({0, 132, 36}, {140, 120, 88}, {140, 0, 0}, {0, 132, 132});

ScenePostLoadState ScenePostLoad;

namespace {
// The preference is outside input: only four colours exist.
uint32_t TableColour() { return std::min<uint32_t>(SceneOptions.tableColour, 3); }

RgbTriplet Triplet(const RgbRow& row) { return {row.red, row.green, row.blue}; }

// A draw type of 3 or more in the low three bits means a placed object: its faces are those of the
// object it links to, so link must be set there.
const SceneFace* ObjectFaces(const SceneObject& object, int16_t& count) {
  const SceneObject& owner = (object.drawType & 7) < 3 ? object : *object.link;
  count = owner.faceCount;
  return owner.faces;
}
}  // namespace

void SceneSetTableColour() {
  const bool deep = ViewState.bitDepth > 8;
  // Red (2) with shading on gives row 5 above 8 bits per pixel, but row 4 at 8 bits whatever the
  // option says.
  const uint32_t row = TableColour() * 2 + ((SceneOptions.shadedTable && deep) ? 1 : 0);
  // The shaded rows are set first, so that the palette follows the rows of this call, not of the one before.
  if (deep) SceneShadeSetup();
  const int shift = SceneFile.paletteShift;
  // The mask wraps the shifted index within the 256 entries: a shift of 240 puts the cloth at
  // entry 6.
  GamePalette[(shift + 22) & 0xFF] = Triplet(TableColourCloth[row]);
  GamePalette[(shift + 17) & 0xFF] = Triplet(TableColourTop[row]);
  GamePalette[(shift + 18) & 0xFF] = Triplet(TableColourSide[row]);
  GamePalette[(shift + 27) & 0xFF] = Triplet(TableColourSlant[row]);
  // Has to follow the four entries above: the ramps blend towards the cloth entry, and this call
  // also sends the whole palette to the display.
  SceneBuildShadeRamps();
  if (deep) {
    const RgbTriplet& cloth = GamePalette[(shift + 22) & 0xFF];
    SceneSetClothColour(cloth.red, cloth.green, cloth.blue);
  }
}

void SceneBuildShadeRamps() {
  struct Ramp {
    int start;
    RgbTriplet base;
  };
  // Nine ramps of 16 entries each, filling 96 to 239 without a gap.
  static constexpr Ramp kRamps[9] = {{96, {0, 0, 0}},      {112, {0, 0, 200}},   {128, {0, 120, 100}},
                                     {144, {252, 132, 0}}, {160, {220, 0, 0}},   {176, {164, 0, 164}},
                                     {192, {180, 200, 0}}, {208, {120, 72, 28}}, {224, {240, 240, 240}}};
  // A copy, because a palette shift can place the cloth entry inside a ramp, where the loop would
  // overwrite it halfway.
  const RgbTriplet cloth = GamePalette[(SceneFile.paletteShift + 22) & 0xFF];
  auto blend = [](int i, int c, int t) {
    // A mean of squares weighted in sixteenths. The root is four times the result, so adding 2 and
    // shifting by 2 rounds it: base 200 over cloth 0 at i = 8 gives root 565, then 141. At i = 16
    // the base comes out unchanged.
    const int sum = i * c * c + (16 - i) * t * t;
    return static_cast<uint8_t>((static_cast<int>(std::sqrt(static_cast<double>(sum))) + 2) >> 2);
  };
  for (const Ramp& ramp : kRamps)
    for (int i = 1; i <= 16; ++i) {
      RgbTriplet& e = GamePalette[ramp.start + i - 1];
      e.red = blend(i, ramp.base.red, cloth.red);
      e.green = blend(i, ramp.base.green, cloth.green);
      e.blue = blend(i, ramp.base.blue, cloth.blue);
    }
  DDSetPaletteRange(0, 256, GamePalette.data());
}

// Writes through the material pointers, so whatever shares a cloth material changes colour too.
// Without a cloth the converted colour is still returned.
uint32_t SceneSetClothColour(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t colour = RndGetPolyColRGB(red, green, blue);
  if (SceneFile.cloth)
    for (int16_t f = 0; f < SceneFile.cloth->faceCount; ++f) SceneFile.cloth->companions[f].material->colour = colour;
  return colour;
}

// Styles other than 1 and 3 count as 2. The shaded rows are derived from the cloth's shaded row
// even while the shaded table option is off.
void SceneShadeSetup() {
  const int32_t style = SceneFile.shadingStyle;
  const RgbRow c = TableColourCloth[TableColour() * 2 + 1];
  ScenePostLoad.lightingStyle = (style == 1 || style == 3) ? style : 2;
  ScenePostLoad.rampStep = style == 1 ? 200 : style == 3 ? 600 : 437;
  ScenePostLoad.tableBottom = style == 3 ? kSceneTableBottomDeep : kSceneTableBottom;
  // Three quarters, a quarter or half of the cloth's brightness for styles 1, 3 and the rest: 172
  // becomes 129, 43 or 86. The slant then takes the mean of cloth and side.
  auto side = [style](uint8_t v) {
    return static_cast<uint8_t>(style == 1 ? (v >> 1) + (v >> 2) : style == 3 ? v >> 2 : v >> 1);
  };
  const RgbRow d{side(c.red), side(c.green), side(c.blue)};
  const uint32_t row = TableColour() * 2 + 1;
  TableColourTop[row] = c;
  TableColourSide[row] = d;
  TableColourSlant[row] = {static_cast<uint8_t>((c.red + d.red) >> 1), static_cast<uint8_t>((c.green + d.green) >> 1),
                           static_cast<uint8_t>((c.blue + d.blue) >> 1)};
  DrawBallSetLighting(DrawBallLightingForStyle(ScenePostLoad.lightingStyle));
  const uint8_t cloth[3] = {c.red, c.green, c.blue};
  DrawShadedSpanSetup(PixelFormat, cloth, static_cast<uint32_t>(ScenePostLoad.rampStep));
}

void SceneClassifyTable(const SceneNode* node) {
  // Child B's subtree before child A's; the tree was checked at load to be finite and shallow.
  if (!node) return;
  // Each ref's subtree goes before its own object, which also fixes the order of collisionFaces.
  for (const SceneRef* ref : {&node->childB, &node->childA}) {
    if (ref->node) SceneClassifyTable(ref->node);
    if (ref->object) SceneClassifyTableObject(*ref->object);
  }
}

// Keeps the faces the cue could meet: those with a vertex above the table level that do not point
// clearly away from the room's middle.
void SceneClassifyTableObject(SceneObject& object) {
  if (&object == SceneFile.special) return;
  int16_t count = 0;
  const SceneFace* faces = ObjectFaces(object, count);
  const SceneObject& owner = (object.drawType & 7) < 3 ? object : *object.link;
  for (int16_t f = 0; f < count; ++f) {
    const SceneFace& face = faces[f];
    const Vec3* above = nullptr;
    for (uint32_t v = 0; v < face.vertexCount && face.vertices; ++v) {
      const Vec3& p = owner.vertices->positions[face.vertices[v]];
      // Smaller y is higher here, so this finds the first vertex above level 1, with the object's
      // centre added.
      if (p.y + object.centre.y < 1.0) {
        above = &p;
        break;
      }
    }
    if (!above) continue;
    Vec3 dir = VecAdd(*above, object.centre);
    VecNormalize(dir);
    const Vec3& n = owner.normals->normals[face.faceWord & 0xFF];
    // The direction runs from the origin to the vertex. At (24, 0, 0) a normal of (-1, 0, 0) gives
    // -1 and is kept, while (1, 0, 0) gives 1 and is dropped.
    if (VecDot(dir, n) >= 0.3) continue;
    // A level normal means an upright face; its colour then tells whether it is a pocket wall.
    if (std::fabs(n.y) <= 1e-8) {
      const std::array<uint8_t, 3>& rgb = owner.companions[f].material->rgb;
      const bool pocketColour =
          SceneFile.colourKind == 2 ? face.colourIndex == 29
                                    : (rgb == std::array<uint8_t, 3>{124, 124, 124} ||
                                       rgb == std::array<uint8_t, 3>{30, 30, 30});
      if (pocketColour) SceneTagPocketObject(object, face);
    }
    // Reached once per kept face; scannedLists makes the repeats return at once.
    if ((object.drawType & 7) < 3) SceneCollectMovableVertices(object);
    ScenePostLoad.collisionFaces.push_back({&face, &owner, &object});
  }
}

// Packs the pocket, 1 to 6, into bits 3 to 5 of the draw type and the wall group into bits 6 and
// 7. SceneDrawObjectFaces reads them to slot the cue's pieces between the walls.
void SceneTagPocketObject(SceneObject& object, const SceneFace& face) {
  const SceneObject& owner = (object.drawType & 7) < 3 ? object : *object.link;
  const Vec3& v = owner.vertices->positions[face.vertices[0]];
  const Vec3& n = owner.normals->normals[face.faceWord & 0xFF];
  const double head = 22.21875;
  int pocket = 0, group = 0;
  // Between the two z limits lies a side pocket, and group 1 is a wall facing the middle.
  if (v.z >= -head && v.z <= head) {
    pocket = v.x <= 0 ? 5 : 6;
    group = (v.x <= 0 ? n.x > 0 : n.x < 0) ? 1 : 0;
  } else {
    const bool foot = v.z > head;
    const bool right = v.x > 0;
    // Corners: x = 20, z = 40 gives 3 + 1 = 4. There a normal pointing inward on both axes is
    // group 1, one not pointing inward in x is group 2, and the rest are 0.
    pocket = (foot ? 3 : 1) + (right ? 1 : 0);
    const bool inward = (right ? n.x < 0 : n.x > 0) && (foot ? n.z < 0 : n.z > 0);
    const bool outer = right ? n.x >= 0 : n.x <= 0;
    group = inward ? 1 : outer ? 2 : 0;
  }
  // Bits only accumulate: walls of groups 1 and 2 on one object leave 3, which the drawing code
  // takes as 2.
  object.drawType = static_cast<uint8_t>(object.drawType | (pocket << 3) | (group << 6));
}

// Recognises vertices by their coordinates as loaded, within 0.01, so it must run before
// SceneMovePocketVertices has shifted them.
void SceneCollectMovableVertices(const SceneObject& object) {
  const SceneVertexList* list = object.vertices;
  auto& scanned = ScenePostLoad.scannedLists;
  if (!list || std::find(scanned.begin(), scanned.end(), list) != scanned.end()) return;
  scanned.push_back(list);
  auto near = [](double v, double a) { return std::fabs(v - a) < 0.01; };
  for (int16_t i = 0; i < list->count; ++i) {
    // Pointers into this array are kept, so it must stay in place as long as movableVertices is
    // used.
    Vec3& p = list->positions[i];
    const double ax = std::fabs(p.x), az = std::fabs(p.z);
    struct Rule {
      int32_t kind;
      bool match;
      double* coordinate;
    };
    const Rule rules[] = {
        {9, near(p.z, 1.890625), &p.z},
        {10, near(p.z, -1.890625), &p.z},
        {1, near(p.z, 43.440536), &p.z},
        {2, near(p.z, -43.440536), &p.z},
        {3, near(p.x, 24.894089) && near(az, 44.444443), &p.x},
        {4, near(p.x, -24.894089) && near(az, 44.444443), &p.x},
        {5, near(ax, 22.222214) && near(p.z, 47.116318), &p.z},
        {6, near(ax, 22.222214) && near(p.z, -47.116318), &p.z},
        {7, near(p.x, 21.218307), &p.x},
        {8, near(p.x, -21.218307), &p.x},
        {11, near(ax, 22.222214) && near(p.z, 2.444443), &p.z},
        {12, near(ax, 22.222214) && near(p.z, -2.444443), &p.z},
        {13, near(ax, 23.222214) && near(p.z, 2.112411), &p.z},
        {14, near(ax, 23.222214) && near(p.z, -2.112411), &p.z},
        {15, near(ax, 22.222214) && near(p.z, 41.297775), &p.z},
        {16, near(ax, 22.222214) && near(p.z, -41.297775), &p.z},
        {17, near(ax, 23.222214) && near(p.z, 42.582932), &p.z},
        {18, near(ax, 23.222214) && near(p.z, -42.582932), &p.z},
        {19, near(p.x, 20.360703) && near(az, 45.444443), &p.x},
        {21, near(p.x, 19.075546) && near(az, 44.444443), &p.x},
        {20, near(p.x, -20.360703) && near(az, 45.444443), &p.x},
        {22, near(p.x, -19.075546) && near(az, 44.444443), &p.x},
    };
    // The first match wins and a vertex moves along one axis only: with z at 43.440536 and x at
    // 21.218307 it is kind 1, and its x stays.
    for (const Rule& rule : rules)
      if (rule.match) {
        ScenePostLoad.movableVertices.push_back({rule.kind, rule.coordinate});
        break;
      }
  }
}

void SceneAssignRailObjects(const SceneNode* node) {
  // A cushion the new scene does not give keeps no object of the scene before it.
  for (TableCushion& cushion : TableGeometry.cushions) cushion.sceneObject = nullptr;
  // Cushions take objects in walk order, so the tree's order decides which cushion gets which
  // object; objects beyond the last cushion are ignored.
  size_t next = 0;
  auto visit = [&](auto& self, const SceneNode* n) -> void {
    if (!n) return;
    for (const SceneRef* ref : {&n->childB, &n->childA}) {
      if (ref->node) self(self, ref->node);
      if (ref->object && ref->object != SceneFile.special && next < TableGeometry.cushions.size())
        TableGeometry.cushions[next++].sceneObject = ref->object;
    }
  };
  visit(visit, node);
}

// Every coordinate is computed from its loaded value, not its current one, so repeated calls do
// not add up. The terms must already hold the wanted sizes.
void SceneMovePocketVertices() {
  const TablePocketTerms& t = TableGeometry.terms;
  // How much narrower the openings are than the model's. A corner opening of 0.900390625 makes a =
  // 0.1, and kind 1 goes to z = 43.540536.
  const double a = 1.000390625 - t.cornerOpening, b = 1.890625 - t.sideOpening;
  const double e = (3.14453125 - t.cornerCut) - a, f = (2.444444444 - t.sideCut) - b;
  // The vertices between mouth and cut take about 0.40 of the further shift, in keeping with their
  // place along the jaw.
  const double g = e * 0.861120375 / 2.144140625, h = f * 0.221786 / 0.5538194440000002;
  for (const SceneMovableVertex& m : ScenePostLoad.movableVertices) {
    double v = 0.0;
    switch (m.kind) {
      case 1: v = 43.440536 + a; break;
      case 2: v = -43.440536 - a; break;
      case 3: v = 24.894089 - a; break;
      case 4: v = a - 24.894089; break;
      case 5: v = 47.116318 - a; break;
      case 6: v = a - 47.116318; break;
      case 7: v = 21.218307 + a; break;
      case 8: v = -21.218307 - a; break;
      case 9: v = 1.890625 - b; break;
      case 10: v = b - 1.890625; break;
      case 11: v = 2.444443 - b - f; break;
      case 12: v = f + b - 2.444443; break;
      case 13: v = 2.112411 - b - h; break;
      case 14: v = h + b - 2.112411; break;
      case 15: v = e + a + 41.297775; break;
      case 16: v = -41.297775 - a - e; break;
      case 17: v = g + a + 42.582932; break;
      case 18: v = -42.582932 - a - g; break;
      case 19: v = g + a + 20.360703; break;
      case 20: v = -20.360703 - a - g; break;
      case 21: v = e + a + 19.075546; break;
      case 22: v = -19.075546 - a - e; break;
      // An unknown kind leaves its coordinate alone.
      default: continue;
    }
    *m.coordinate = v;
  }
  TableGeometryBuild();
  PlayControl.redraw = 1;
}

// Hands the current roll deceleration and cushion coefficient back with the new choice, then moves
// the vertices gathered at the last load.
void SceneApplyTableOption(int32_t choice) {
  TableApplyConditions();
  const PhysParams& p = TableConditions.params;
  TableSetConditions(choice, p.rollDecel, p.cushionCoefficient);
  SceneMovePocketVertices();
}

void ScenePostLoadPasses() {
  SceneSetTableColour();
  // At 8 bits SceneShadeSetup has not run, so a deeper bottom from an earlier scene could
  // otherwise remain.
  if (ViewState.bitDepth <= 8) ScenePostLoad.tableBottom = kSceneTableBottom;
  // Old entries point into the scene before. A stale scannedLists address could also match a new
  // list and have it skipped.
  ScenePostLoad.collisionFaces.clear();
  ScenePostLoad.movableVertices.clear();
  ScenePostLoad.scannedLists.clear();
  SceneClassifyTable(SceneFile.tableRoot);
  SceneAssignRailObjects(SceneFile.railsAndBalls);
  // Needs the vertices the walk has just gathered.
  SceneMovePocketVertices();
  SceneFrame.fullRedraw = true;
  PlayControl.redraw = 1;
  // Makes the next SceneDrawTree recompute plane values and rail distances.
  SceneWalk.sceneChanged = 1;
}

// Refers to the live list, which the next load clears and refills.
const std::vector<SceneCollisionFace>& SceneCollisionFaces() { return ScenePostLoad.collisionFaces; }
