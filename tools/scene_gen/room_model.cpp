#include "room_model.h"

#include "physics/table_geometry.h"
#include "render/scene_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Heights (y grows downward): the cloth, the rail tops, the table's bottom, the floor and the ceiling.
constexpr double kCloth = 1.0;
constexpr double kRailTop = -0.36283874511719;
constexpr double kTableBottom = 6.04443359375;
constexpr double kFloor = 26.777777778;
constexpr double kCeiling = -117.0;
constexpr double kWall = 130.0;

// The table outline as the scene draws it. The pocket-mouth points sit exactly where the pocket-size conditions
// expect them, so that they follow those conditions.
constexpr double kNoseX = 22.222214, kNoseZ = 44.444443;
constexpr double kBackX = kTableSideBack, kBackZ = kTableEndBack;
constexpr double kOuterX = kTableOuterX, kOuterZ = kTableOuterZ;
constexpr double kCornerJawZ = 41.297775, kCornerJawMidX = 23.222214, kCornerJawMidZ = 42.582932;
constexpr double kCornerBackZ = 43.440536;
constexpr double kEndJawX = 19.075546, kEndJawMidX = 20.360703, kEndJawMidZ = 45.444443, kEndBackX = 21.218307;
constexpr double kThroatX = 24.894089, kThroatZ = 47.116318;
constexpr double kSideJawZ = 2.444443, kSideJawMidZ = 2.112411, kSideBackZ = 1.890625;
constexpr double kSideNotchX = 25.2, kSideBackX = 26.0, kSideArcZ = 0.8;
constexpr double kPocketRadius = 2.25;

// The sloped cushion top: a h + b y = d in the cushion's own axis, as the cushion records have it.
constexpr double kTopA = 0.14115905761719, kTopB = -0.98997497558594;
constexpr double kTopEnd = -6.1501922607422, kTopSide = -3.0132141113281;
double SideTopY(double x) { return (kTopSide + kTopA * std::fabs(x)) / kTopB; }
double EndTopY(double z) { return (kTopEnd + kTopA * std::fabs(z)) / kTopB; }

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator<(const Rgb& a, const Rgb& b) { return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b); }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Palette entries that the program itself fills or looks for in an 8-bit scene.
constexpr int kIndexTop = 17, kIndexSide = 18, kIndexCloth = 22, kIndexSlant = 27, kIndexPocket = 29;
constexpr int kIndexMarker = 10, kIndexCueLight = 31, kIndexCueDark = 41;
constexpr Rgb kPocketRgb{30, 30, 30};

// How a face gets its colour: lit by the lamp, or a fixed colour the program knows.
enum class Paint { Lit, Cloth, Top, Side, Slant, Pocket, Glow };

struct Face {
  std::vector<Vec3> points;
  Rgb colour;
  Paint paint = Paint::Lit;
};

struct Model {
  uint8_t kind = 0;
  std::vector<Face> faces;
};

Vec3 NewellNormal(const std::vector<Vec3>& p) {
  Vec3 n;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec3& a = p[i];
    const Vec3& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  VecNormalize(n);
  return n;
}

// A face whose points are in either order; they are turned so that the face looks along outward.
Face Oriented(std::vector<Vec3> points, const Vec3& outward, Rgb colour, Paint paint = Paint::Lit) {
  if (VecDot(NewellNormal(points), outward) < 0) std::reverse(points.begin(), points.end());
  return {std::move(points), colour, paint};
}

// A horizontal polygon at height y from (x, z) points, looking up or down.
Face Flat(const std::vector<std::array<double, 2>>& xz, double y, bool up, Rgb colour, Paint paint = Paint::Lit) {
  std::vector<Vec3> points;
  for (const auto& p : xz) points.push_back({p[0], y, p[1]});
  return Oriented(points, {0, up ? -1.0 : 1.0, 0}, colour, paint);
}

// A vertical wall from (x0, z0) to (x1, z1) between heights top and bottom, looking along outward.
Face Wall(double x0, double z0, double x1, double z1, double top, double bottom, const Vec3& outward, Rgb colour,
          Paint paint = Paint::Lit) {
  return Oriented({{x0, bottom, z0}, {x0, top, z0}, {x1, top, z1}, {x1, bottom, z1}}, outward, colour, paint);
}

// The faces of an axis-aligned box; which selects them: bit 0 -x, 1 +x, 2 top (-y), 3 bottom, 4 -z, 5 +z.
void Box(Model& m, const Vec3& lo, const Vec3& hi, Rgb colour, uint32_t which = 0x3F) {
  if (which & 1) m.faces.push_back(Wall(lo.x, lo.z, lo.x, hi.z, lo.y, hi.y, {-1, 0, 0}, colour));
  if (which & 2) m.faces.push_back(Wall(hi.x, lo.z, hi.x, hi.z, lo.y, hi.y, {1, 0, 0}, colour));
  if (which & 4) m.faces.push_back(Flat({{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, lo.y, true, colour));
  if (which & 8) m.faces.push_back(Flat({{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, hi.y, false, colour));
  if (which & 16) m.faces.push_back(Wall(lo.x, lo.z, hi.x, lo.z, lo.y, hi.y, {0, 0, -1}, colour));
  if (which & 32) m.faces.push_back(Wall(lo.x, hi.z, hi.x, hi.z, lo.y, hi.y, {0, 0, 1}, colour));
}

// Keeps the part of a convex (x, z) polygon where a x + b z <= c.
std::vector<std::array<double, 2>> ClipHalf(const std::vector<std::array<double, 2>>& poly, double a, double b,
                                            double c) {
  std::vector<std::array<double, 2>> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& p = poly[i];
    const auto& q = poly[(i + 1) % poly.size()];
    const double dp = a * p[0] + b * p[1] - c, dq = a * q[0] + b * q[1] - c;
    if (dp <= 0) out.push_back(p);
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
      const double t = dp / (dp - dq);
      out.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
    }
  }
  return out;
}

// Keeps the part of poly on the side of the line through p and q where the point inside lies.
std::vector<std::array<double, 2>> ClipLine(const std::vector<std::array<double, 2>>& poly, std::array<double, 2> p,
                                            std::array<double, 2> q, std::array<double, 2> inside) {
  double a = q[1] - p[1], b = p[0] - q[0];
  double c = a * p[0] + b * p[1];
  if (a * inside[0] + b * inside[1] > c) {
    a = -a;
    b = -b;
    c = -c;
  }
  return ClipHalf(poly, a, b, c);
}

std::vector<std::array<double, 2>> Circle(double cx, double cz, double r, int n) {
  std::vector<std::array<double, 2>> poly;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    poly.push_back({cx + r * std::cos(a), cz + r * std::sin(a)});
  }
  return poly;
}

// Mirror of a model into the other quarters: sx, sz are +1 or -1.
Model Mirrored(const Model& m, double sx, double sz) {
  Model out = m;
  for (Face& f : out.faces) {
    for (Vec3& p : f.points) {
      p.x *= sx;
      p.z *= sz;
    }
    // Turned back to look outward, keeping the first point first.
    if (sx * sz < 0) std::reverse(f.points.begin() + 1, f.points.end());
  }
  return out;
}

// ---- Colours -------------------------------------------------------------------------------------------------

constexpr Rgb kWood{122, 62, 26}, kWoodDark{78, 38, 16}, kInlay{236, 228, 204}, kLegWood{70, 34, 14};
constexpr Rgb kClothGreen{0, 124, 32}, kTopGreen{0, 144, 40}, kSideGreen{0, 116, 28}, kSlantGreen{0, 132, 36};
constexpr Rgb kHole{6, 6, 6};
constexpr Rgb kFloorWood{96, 60, 32}, kRug{112, 26, 24}, kRugBorder{150, 112, 44}, kWallPaper{150, 88, 52};
constexpr Rgb kWainscot{82, 44, 22}, kCeilingPaint{112, 92, 72}, kFrameGold{176, 136, 56}, kPicture{34, 58, 52};
constexpr Rgb kPicture2{80, 36, 30}, kDoor{66, 34, 18}, kShade{18, 74, 42}, kGlow{255, 236, 178};
constexpr Rgb kChain{40, 36, 30};

constexpr uint8_t kTextureWood = 0, kTexturePlanks = 1;

// The room is lit by the lamp over the table, most strongly straight below it.
Rgb Lit(const Face& f) {
  const Vec3 lamp{0, -69, 0};
  Vec3 centre;
  for (const Vec3& p : f.points) centre = VecAdd(centre, p);
  centre = VecScale(centre, 1.0 / static_cast<double>(f.points.size()));
  const Vec3 n = NewellNormal(f.points);
  Vec3 toLamp = VecSub(lamp, centre);
  const double dist = VecNormalize(toLamp);
  const double below = std::max(0.0, -toLamp.y);
  const double diffuse = std::max(0.0, VecDot(n, toLamp)) * (0.2 + 0.8 * below) / (1.0 + (dist / 110.0) * (dist / 110.0));
  const double k = 0.5 + 0.85 * diffuse;
  auto channel = [k](uint8_t c) { return static_cast<uint8_t>(std::min(255.0, std::floor(c * k))); };
  return {channel(f.colour.r), channel(f.colour.g), channel(f.colour.b)};
}

Rgb FaceRgb(const Face& f) {
  switch (f.paint) {
    case Paint::Lit: return Lit(f);
    case Paint::Pocket: return kPocketRgb;
    default: return f.colour;
  }
}

// ---- The table -----------------------------------------------------------------------------------------------

// The cushion along the +x side, +z half: nose, sloped top and the two jaws.
Model SideCushion() {
  Model m;
  const double yn = SideTopY(kNoseX), ym = SideTopY(kCornerJawMidX), yb = SideTopY(kBackX);
  m.faces.push_back(Wall(kNoseX, kSideJawZ, kNoseX, kCornerJawZ, yn, kCloth, {-1, 0, 0}, kSideGreen, Paint::Side));
  m.faces.push_back(Oriented({{kNoseX, yn, kSideJawZ},
                              {kCornerJawMidX, ym, kSideJawMidZ},
                              {kBackX, yb, kSideBackZ},
                              {kBackX, yb, kCornerBackZ},
                              {kCornerJawMidX, ym, kCornerJawMidZ},
                              {kNoseX, yn, kCornerJawZ}},
                             {-0.14, -0.99, 0}, kTopGreen, Paint::Top));
  m.faces.push_back(Oriented({{kNoseX, kCloth, kSideJawZ},
                              {kNoseX, yn, kSideJawZ},
                              {kCornerJawMidX, ym, kSideJawMidZ},
                              {kBackX, yb, kSideBackZ},
                              {kBackX, kCloth, kSideBackZ},
                              {kCornerJawMidX, kCloth, kSideJawMidZ}},
                             {-0.3, 0, -1}, kSlantGreen, Paint::Slant));
  m.faces.push_back(Oriented({{kNoseX, kCloth, kCornerJawZ},
                              {kNoseX, yn, kCornerJawZ},
                              {kCornerJawMidX, ym, kCornerJawMidZ},
                              {kBackX, yb, kCornerBackZ},
                              {kBackX, kCloth, kCornerBackZ},
                              {kCornerJawMidX, kCloth, kCornerJawMidZ}},
                             {-0.7, 0, 0.7}, kSlantGreen, Paint::Slant));
  return m;
}

// The cushion across the +z end.
Model EndCushion() {
  Model m;
  const double yn = EndTopY(kNoseZ), ym = EndTopY(kEndJawMidZ), yb = EndTopY(kBackZ);
  m.faces.push_back(Wall(-kEndJawX, kNoseZ, kEndJawX, kNoseZ, yn, kCloth, {0, 0, -1}, kSideGreen, Paint::Side));
  m.faces.push_back(Oriented({{-kEndJawX, yn, kNoseZ},
                              {kEndJawX, yn, kNoseZ},
                              {kEndJawMidX, ym, kEndJawMidZ},
                              {kEndBackX, yb, kBackZ},
                              {-kEndBackX, yb, kBackZ},
                              {-kEndJawMidX, ym, kEndJawMidZ}},
                             {0, -0.99, -0.14}, kTopGreen, Paint::Top));
  for (double s : {1.0, -1.0})
    m.faces.push_back(Oriented({{s * kEndJawX, kCloth, kNoseZ},
                                {s * kEndJawX, yn, kNoseZ},
                                {s * kEndJawMidX, ym, kEndJawMidZ},
                                {s * kEndBackX, yb, kBackZ},
                                {s * kEndBackX, kCloth, kBackZ},
                                {s * kEndJawMidX, kCloth, kEndJawMidZ}},
                               {s * 0.7, 0, -0.7}, kSlantGreen, Paint::Slant));
  return m;
}

// The dark opening of the +x +z corner pocket: its throat back to the lining, and in front of the throat the
// capture circle cut to the jaws.
Model CornerHole() {
  const auto& c = TablePocketCentresXZ[3];
  const std::array<double, 2> centre{c[0], c[1]};
  const std::array<double, 2> j1b{kBackX, kCornerBackZ}, j2b{kEndBackX, kBackZ}, t1{kThroatX, kNoseZ},
      t2{kNoseX, kThroatZ};
  Model m;
  m.faces.push_back(Flat({j1b, t1, t2, j2b}, kCloth, true, kHole, Paint::Glow));
  auto mouth = Circle(c[0], c[1], kPocketRadius, 20);
  mouth = ClipLine(mouth, j1b, j2b, {0, 0});
  mouth = ClipLine(mouth, {kNoseX, kCornerJawZ}, j1b, centre);
  mouth = ClipLine(mouth, {kEndJawX, kNoseZ}, j2b, centre);
  m.faces.push_back(Flat(mouth, kCloth, true, kHole, Paint::Glow));
  return m;
}

// The +x side pocket's opening; its first point lies on z = 0.
Model SideHole() {
  const auto& c = TablePocketCentresXZ[5];
  const std::array<double, 2> centre{c[0], c[1]};
  auto poly = Circle(c[0], c[1], kPocketRadius, 20);
  poly = ClipHalf(poly, 1, 0, kSideBackX);
  poly = ClipLine(poly, {kSideNotchX, kSideBackZ}, {kSideBackX, kSideArcZ}, centre);
  poly = ClipLine(poly, {kSideNotchX, -kSideBackZ}, {kSideBackX, -kSideArcZ}, centre);
  poly = ClipHalf(poly, 0, 1, kSideBackZ);
  poly = ClipHalf(poly, 0, -1, kSideBackZ);
  // Start at the point on the back wall where z = 0.
  std::vector<std::array<double, 2>> ordered;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& p = poly[i];
    const auto& q = poly[(i + 1) % poly.size()];
    ordered.push_back(p);
    if (p[0] > 0 && ((p[1] < 0 && q[1] > 0) || (p[1] > 0 && q[1] < 0))) {
      const double t = p[1] / (p[1] - q[1]);
      ordered.push_back({p[0] + t * (q[0] - p[0]), 0.0});
    }
  }
  auto start = std::find_if(ordered.begin(), ordered.end(), [](const auto& p) { return p[1] == 0.0 && p[0] > 0; });
  std::rotate(ordered.begin(), start, ordered.end());
  Model m;
  Face f = Flat(ordered, kCloth, true, kHole, Paint::Glow);
  // Keep the z = 0 point first whichever way the face was turned.
  auto first = std::find_if(f.points.begin(), f.points.end(), [](const Vec3& p) { return p.z == 0.0; });
  std::rotate(f.points.begin(), first, f.points.end());
  m.faces.push_back(f);
  return m;
}

// The pocket's lining walls between the cloth and the rail tops, by face group: the corner pocket's wall along the
// side rail (two faces), its back (one) and its wall along the end rail (two).
std::vector<Model> CornerLiners() {
  auto split = [](double x0, double z0, double x1, double z1, const Vec3& out) {
    Model m;
    const double mx = 0.5 * (x0 + x1), mz = 0.5 * (z0 + z1);
    m.faces.push_back(Wall(x0, z0, mx, mz, kRailTop, kCloth, out, kPocketRgb, Paint::Pocket));
    m.faces.push_back(Wall(mx, mz, x1, z1, kRailTop, kCloth, out, kPocketRgb, Paint::Pocket));
    return m;
  };
  Model back;
  back.faces.push_back(Wall(kThroatX, kNoseZ, kNoseX, kThroatZ, kRailTop, kCloth, {-1, 0, -1}, kPocketRgb,
                            Paint::Pocket));
  return {split(kBackX, kCornerBackZ, kThroatX, kNoseZ, {-1, 0, 1}), back,
          split(kEndBackX, kBackZ, kNoseX, kThroatZ, {1, 0, -1})};
}

// The side pocket's lining: the two notch walls, then the three faces of its rounded back.
std::vector<Model> SideLiners() {
  Model walls, back;
  walls.faces.push_back(Wall(kBackX, kSideBackZ, kSideNotchX, kSideBackZ, kRailTop, kCloth, {0, 0, -1}, kPocketRgb,
                             Paint::Pocket));
  walls.faces.push_back(Wall(kBackX, -kSideBackZ, kSideNotchX, -kSideBackZ, kRailTop, kCloth, {0, 0, 1}, kPocketRgb,
                             Paint::Pocket));
  back.faces.push_back(Wall(kSideNotchX, kSideBackZ, kSideBackX, kSideArcZ, kRailTop, kCloth, {-1, 0, -0.7},
                            kPocketRgb, Paint::Pocket));
  back.faces.push_back(Wall(kSideBackX, kSideArcZ, kSideBackX, -kSideArcZ, kRailTop, kCloth, {-1, 0, 0}, kPocketRgb,
                            Paint::Pocket));
  back.faces.push_back(Wall(kSideBackX, -kSideArcZ, kSideNotchX, -kSideBackZ, kRailTop, kCloth, {-1, 0, 0.7},
                            kPocketRgb, Paint::Pocket));
  return {walls, back};
}

// A diamond-shaped sight inlaid in a rail top.
Face Sight(double x, double z) {
  const double r = 0.42;
  return Flat({{x - r, z}, {x, z - r}, {x + r, z}, {x, z + r}}, kRailTop, true, kInlay);
}

// The wooden rail top along the +x side, +z half, with its sights.
Model SideRail() {
  Model m;
  m.faces.push_back(
      Flat({{kBackX, kSideBackZ}, {kOuterX, kSideBackZ}, {kOuterX, kCornerBackZ}, {kBackX, kCornerBackZ}}, kRailTop,
           true, kWood));
  const double x = 0.5 * (kBackX + kOuterX);
  for (double z : {11.111, 22.222, 33.333}) m.faces.push_back(Sight(x, z));
  return m;
}

Model EndRail() {
  Model m;
  m.faces.push_back(
      Flat({{-kEndBackX, kBackZ}, {kEndBackX, kBackZ}, {kEndBackX, kOuterZ}, {-kEndBackX, kOuterZ}}, kRailTop, true,
           kWood));
  const double z = 0.5 * (kBackZ + kOuterZ);
  for (double x : {-11.111, 0.0, 11.111}) m.faces.push_back(Sight(x, z));
  return m;
}

// The wood behind the +x side pocket.
Model SideCap() {
  Model m;
  m.faces.push_back(Flat({{kSideNotchX, kSideBackZ}, {kOuterX, kSideBackZ}, {kOuterX, kSideArcZ}, {kSideBackX, kSideArcZ}},
                         kRailTop, true, kWood));
  m.faces.push_back(Flat({{kSideBackX, kSideArcZ}, {kOuterX, kSideArcZ}, {kOuterX, -kSideArcZ}, {kSideBackX, -kSideArcZ}},
                         kRailTop, true, kWood));
  m.faces.push_back(Flat({{kSideNotchX, -kSideBackZ}, {kOuterX, -kSideBackZ}, {kOuterX, -kSideArcZ},
                          {kSideBackX, -kSideArcZ}},
                         kRailTop, true, kWood));
  return m;
}

// The wood round the +x +z corner pocket, in five triangles about the table's corner.
Model CornerCap() {
  const std::array<double, 2> j1b{kBackX, kCornerBackZ}, e1{kOuterX, kCornerBackZ}, corner{kOuterX, kOuterZ};
  const std::array<double, 2> t1{kThroatX, kNoseZ}, t2{kNoseX, kThroatZ}, e2{kEndBackX, kOuterZ}, j2b{kEndBackX, kBackZ};
  Model m;
  for (const auto& tri : {std::vector{j1b, e1, t1}, std::vector{e1, corner, t1}, std::vector{t1, corner, t2},
                          std::vector{t2, corner, e2}, std::vector{t2, e2, j2b}})
    m.faces.push_back(Flat(tri, kRailTop, true, kWood));
  return m;
}

// ---- The scene image -----------------------------------------------------------------------------------------

// Wood and the floor's planks carry textures, stretched over each face with the grain along its longer side;
// without textures the faces keep their lit colours.
void Texture(const Face& f, const Vec3& n, SceneImageFace& face) {
  if (f.paint != Paint::Lit || !(f.colour == kWood || f.colour == kFloorWood)) return;
  face.material = 1;
  face.texture = f.colour == kWood ? kTextureWood : kTexturePlanks;
  // The two axes across the face: the vertical one last for walls.
  const bool flat = std::fabs(n.y) > 0.5;
  auto along = [&](const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  for (const Vec3& p : f.points)
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], along(p, a));
      hi[a] = std::max(hi[a], along(p, a));
    }
  int u = hi[0] - lo[0] >= hi[2] - lo[2] ? 0 : 2;
  int v = flat ? 2 - u : 1;
  if (flat && f.colour == kFloorWood) std::swap(u, v);
  for (const Vec3& p : f.points) {
    const double su = hi[u] > lo[u] ? (along(p, u) - lo[u]) / (hi[u] - lo[u]) : 0.0;
    const double sv = hi[v] > lo[v] ? (along(p, v) - lo[v]) / (hi[v] - lo[v]) : 0.0;
    face.uv.push_back({su, sv});
  }
}

// The renderer tells which way a face looks from its first three points alone: a face whose first three lie on
// one line, or nearly (a jaw's middle point between its ends), would vanish from some cameras, so it starts at a
// corner turned by more than a few degrees.
Face StartedOnACorner(Face f) {
  const auto bent = [&](size_t i) {
    const size_t n = f.points.size();
    const Vec3 &a = f.points[i], &b = f.points[(i + 1) % n], &c = f.points[(i + 2) % n];
    Vec3 cross;
    VecCross(VecSub(b, a), VecSub(c, b), cross);
    return VecLength(cross) > 0.1 * VecLength(VecSub(b, a)) * VecLength(VecSub(c, b));
  };
  size_t start = 0;
  while (start < f.points.size() && !bent(start)) ++start;
  if (start < f.points.size()) std::rotate(f.points.begin(), f.points.begin() + static_cast<std::ptrdiff_t>(start), f.points.end());
  return f;
}

struct Builder {
  int32_t colourKind;
  SceneImage image;
  std::vector<Rgb> rgbOfFace;  // per written face, for the 8-bit palette pass
  std::vector<Paint> paintOfFace;

  int16_t Object(const Model& m) {
    const auto number = static_cast<int16_t>(image.objects.size() + 1);
    SceneImageVertexList vertices{static_cast<int16_t>(image.vertexLists.size()), 0, {}};
    SceneImageNormalList normals{static_cast<int16_t>(image.normalLists.size()), 0, {}};
    SceneImageObject object;
    object.number = number;
    object.kind = m.kind;
    object.vertexList = vertices.index;
    object.normalList = normals.index;
    for (const Face& given : m.faces) {
      const Face f = StartedOnACorner(given);
      SceneImageFace face;
      const Vec3 n = NewellNormal(f.points);
      size_t ni = 0;
      while (ni < normals.normals.size() && VecLength(VecSub(normals.normals[ni], n)) > 1e-6) ++ni;
      if (ni == normals.normals.size()) normals.normals.push_back(n);
      face.word = static_cast<uint16_t>(ni);
      for (const Vec3& p : f.points) {
        size_t vi = 0;
        while (vi < vertices.points.size() && VecLength(VecSub(vertices.points[vi], p)) > 1e-9) ++vi;
        if (vi == vertices.points.size()) vertices.points.push_back(p);
        face.indices.push_back(static_cast<uint16_t>(vi));
      }
      face.vertexCount = static_cast<int8_t>(f.points.size());
      face.distance = VecDot(n, f.points[0]);
      Texture(f, n, face);
      rgbOfFace.push_back(FaceRgb(f));
      paintOfFace.push_back(f.paint);
      object.faces.push_back(std::move(face));
    }
    image.vertexLists.push_back(std::move(vertices));
    image.normalLists.push_back(std::move(normals));
    image.objects.push_back(std::move(object));
    return static_cast<int16_t>(-number);
  }

  int16_t Node(uint8_t kind, uint8_t axis, double offset, int16_t a, int16_t b, int16_t normalList = 0) {
    image.nodes.push_back({kind, axis, a, b, offset, normalList, 0, {}});
    return static_cast<int16_t>(image.nodes.size() - 1);
  }
  // Draws a then b, whatever the camera.
  int16_t Then(int16_t a, int16_t b) { return Node(0, 10, 0.0, a, b); }
  int16_t Sequence(const std::vector<int16_t>& refs) {
    int16_t tail = refs.back();
    for (size_t i = refs.size() - 1; i-- > 0;) tail = Then(refs[i], tail);
    return tail;
  }
  int16_t Objects(const std::vector<Model>& models) {
    std::vector<int16_t> refs;
    for (const Model& m : models) refs.push_back(Object(m));
    return Sequence(refs);
  }

  void Colours();
};

// Every scene gets a palette of its own in the free entries; RGB scenes keep their colours on the faces.
void Builder::Colours() {
  size_t at = 0;
  std::vector<int> freeEntries;
  for (int i = 11; i <= 95; ++i)
    if (i != kIndexTop && i != kIndexSide && i != kIndexCloth && i != kIndexSlant && i != kIndexPocket &&
        i != kIndexCueLight && i != kIndexCueDark)
      freeEntries.push_back(i);
  std::vector<Rgb> lit;
  for (size_t i = 0; i < rgbOfFace.size(); ++i)
    if (paintOfFace[i] == Paint::Lit || paintOfFace[i] == Paint::Glow) lit.push_back(rgbOfFace[i]);
  // Coarsen the lit colours until they fit the free entries.
  std::map<Rgb, int> index;
  for (int step = 1;; step *= 2) {
    index.clear();
    for (const Rgb& c : lit) {
      const Rgb q{static_cast<uint8_t>(c.r / step * step), static_cast<uint8_t>(c.g / step * step),
                  static_cast<uint8_t>(c.b / step * step)};
      index.emplace(q, 0);
    }
    if (index.size() <= freeEntries.size()) {
      size_t k = 0;
      for (auto& [c, i] : index) i = freeEntries[k++];
      image.palette.assign(86, {0, 0, 0});
      for (auto& [c, i] : index) image.palette[i - 10] = {c.r, c.g, c.b};
      image.palette[kIndexMarker - 10] = {255, 255, 255};
      image.palette[kIndexPocket - 10] = {kPocketRgb.r, kPocketRgb.g, kPocketRgb.b};
      image.palette[kIndexCueLight - 10] = {206, 164, 104};
      image.palette[kIndexCueDark - 10] = {112, 64, 30};
      image.palette[kIndexCloth - 10] = {kClothGreen.r, kClothGreen.g, kClothGreen.b};
      image.palette[kIndexTop - 10] = {kTopGreen.r, kTopGreen.g, kTopGreen.b};
      image.palette[kIndexSide - 10] = {kSideGreen.r, kSideGreen.g, kSideGreen.b};
      image.palette[kIndexSlant - 10] = {kSlantGreen.r, kSlantGreen.g, kSlantGreen.b};
      for (auto& object : image.objects)
        for (auto& face : object.faces) {
          const Rgb c = rgbOfFace[at];
          if (colourKind == 3) {
            face.colour = {c.r, c.g, c.b, 0};
            ++at;
            continue;
          }
          int entry = 0;
          switch (paintOfFace[at++]) {
            case Paint::Cloth: entry = kIndexCloth; break;
            case Paint::Top: entry = kIndexTop; break;
            case Paint::Side: entry = kIndexSide; break;
            case Paint::Slant: entry = kIndexSlant; break;
            case Paint::Pocket: entry = kIndexPocket; break;
            default:
              entry = index.at({static_cast<uint8_t>(c.r / step * step), static_cast<uint8_t>(c.g / step * step),
                                static_cast<uint8_t>(c.b / step * step)});
          }
          face.colour = {static_cast<uint8_t>(entry), 0, 0, 0};
        }
      return;
    }
  }
}

// The room: floor with a rug, ceiling, four panelled walls with pictures and a door.
std::vector<Model> RoomShell() {
  std::vector<Model> shell;
  auto single = [&](Face f) {
    Model m;
    m.faces.push_back(std::move(f));
    shell.push_back(std::move(m));
  };
  const double w = kWall;
  single(Flat({{-w, -w}, {w, -w}, {w, w}, {-w, w}}, kFloor, true, kFloorWood));
  single(Flat({{-62, -86}, {62, -86}, {62, 86}, {-62, 86}}, kFloor, true, kRugBorder));
  single(Flat({{-58, -82}, {58, -82}, {58, 82}, {-58, 82}}, kFloor, true, kRug));
  single(Flat({{-w, -w}, {w, -w}, {w, w}, {-w, w}}, kCeiling, false, kCeilingPaint));
  const double wainscotTop = kFloor - 34;
  // Walls look inward; each wall, then its wainscot, then what hangs on it.
  struct WallSide {
    double x0, z0, x1, z1;
    Vec3 inward;
  };
  const WallSide walls[4] = {{w, -w, w, w, {-1, 0, 0}},
                             {-w, -w, -w, w, {1, 0, 0}},
                             {-w, w, w, w, {0, 0, -1}},
                             {-w, -w, w, -w, {0, 0, 1}}};
  for (const WallSide& s : walls) {
    single(Wall(s.x0, s.z0, s.x1, s.z1, kCeiling, kFloor, s.inward, kWallPaper));
    single(Wall(s.x0, s.z0, s.x1, s.z1, wainscotTop, kFloor, s.inward, kWainscot));
  }
  // Pictures on the long walls, a door at the -z end.
  for (double side : {1.0, -1.0})
    for (double z : {-45.0, 45.0}) {
      const double x = side * w;
      single(Wall(x, z - 16, x, z + 16, -58, -22, {-side, 0, 0}, kFrameGold));
      single(Wall(x, z - 13, x, z + 13, -55, -25, {-side, 0, 0}, z < 0 ? kPicture : kPicture2));
    }
  single(Wall(-16, -w, 16, -w, -48, kFloor, {0, 0, 1}, kDoor));
  return shell;
}

// A long shade over the table on two chains.
int16_t Lamp(Builder& b) {
  Model shade;
  Box(shade, {-5.5, -76, -30}, {5.5, -70, 30}, kShade, 0x37);
  shade.faces.push_back(Flat({{-5.5, -30}, {5.5, -30}, {5.5, 30}, {-5.5, 30}}, -70, false, kGlow, Paint::Glow));
  Model chainA, chainB;
  Box(chainA, {-0.25, kCeiling, 19.75}, {0.25, -76, 20.25}, kChain, 0x33);
  Box(chainB, {-0.25, kCeiling, -20.25}, {0.25, -76, -19.75}, kChain, 0x33);
  const int16_t a = b.Object(chainA);
  const int16_t chains = b.Node(0, 2, 0.0, a, b.Object(chainB));
  return b.Node(0, 1, -76, b.Object(shade), chains);
}

int16_t Table(Builder& b) {
  const double ox = kOuterX, oz = kOuterZ, sb = kBackX;
  // Below the table: the underside, then the legs.
  Model bottom;
  bottom.faces.push_back(Flat({{-ox, -oz}, {ox, -oz}, {ox, oz}, {-ox, oz}}, kTableBottom, false, kWoodDark));
  auto leg = [&](double sx, double sz) {
    Model m;
    const double x = sx * 21.6, z = sz * 43.6, r = 1.7;
    Box(m, {x - r, kTableBottom, z - r}, {x + r, kFloor, z + r}, kLegWood, 0x33);
    return b.Object(m);
  };
  const int16_t legFootRight = leg(1, 1), legHeadRight = leg(1, -1);
  const int16_t right = b.Node(0, 2, 0.0, legFootRight, legHeadRight);
  const int16_t legFootLeft = leg(-1, 1), legHeadLeft = leg(-1, -1);
  const int16_t left = b.Node(0, 2, 0.0, legFootLeft, legHeadLeft);
  const int16_t legs = b.Node(0, 0, 0.0, right, left);
  const int16_t under = b.Then(b.Object(bottom), legs);

  // The table node: the cloth, the pocket openings, then their linings.
  Model cloth;
  cloth.kind = kSceneObjectCloth;
  cloth.faces.push_back(Flat({{-sb, -kBackZ}, {sb, -kBackZ}, {sb, kBackZ}, {-sb, kBackZ}}, kCloth, true, kClothGreen,
                             Paint::Cloth));
  // Pockets 1 to 4 are the corners -x-z, +x-z, -x+z, +x+z; 5 and 6 the sides -x and +x.
  const double cornerSigns[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<Model> tableObjects{cloth};
  for (const auto& s : cornerSigns) tableObjects.push_back(Mirrored(CornerHole(), s[0], s[1]));
  for (double s : {-1.0, 1.0}) tableObjects.push_back(Mirrored(SideHole(), s, 1));
  for (const auto& s : cornerSigns)
    for (const Model& m : CornerLiners()) tableObjects.push_back(Mirrored(m, s[0], s[1]));
  for (double s : {-1.0, 1.0})
    for (const Model& m : SideLiners()) tableObjects.push_back(Mirrored(m, s, 1));
  const int16_t clothRef = b.Object(tableObjects.front());
  tableObjects.erase(tableObjects.begin());
  const int16_t tableNode = b.Node(kSceneNodeTable, 10, 0.0, clothRef, b.Objects(tableObjects));

  // The six cushions in the cushion records' order, walked B first.
  const Model cushions[6] = {Mirrored(EndCushion(), 1, -1), Mirrored(SideCushion(), -1, -1),
                             Mirrored(SideCushion(), 1, -1), Mirrored(SideCushion(), -1, 1), EndCushion(),
                             SideCushion()};
  int16_t rails = b.Object(cushions[5]);
  for (int i = 4; i >= 0; --i) rails = b.Node(0, 10, 0.0, rails, b.Object(cushions[i]));
  b.image.nodes[rails].kind = kSceneNodeRailsAndBalls;
  // Above the cloth the table node comes first.
  int16_t centre = b.Node(0, 1, kCloth, tableNode, rails);
  // The wood round each corner pocket lies beyond the diagonal through the jaws' back points: drawn before the
  // middle of the table unless the camera is beyond that line too. One diagonal normal, mirrored into each corner.
  const auto diagonal = static_cast<int16_t>(b.image.normalLists.size());
  b.image.normalLists.push_back({diagonal, 7, {{M_SQRT1_2, 0, M_SQRT1_2}}});
  const double reach = (kBackX + kCornerBackZ) * M_SQRT1_2;
  // Axis 6 tests the +x +z corner, 7 the -x +z, 8 the +x -z and 9 the -x -z.
  const struct {
    uint8_t axis;
    double sx, sz;
  } corners[4] = {{6, 1, 1}, {7, -1, 1}, {8, 1, -1}, {9, -1, -1}};
  for (const auto& c : corners)
    centre = b.Node(0, c.axis, reach, b.Object(Mirrored(CornerCap(), c.sx, c.sz)), centre, diagonal);

  // The four sides outside the cushions' back lines: rail tops, pocket backs and the apron.
  auto sideGroup = [&](double sx) {
    Model apron;
    apron.faces.push_back(Wall(sx * ox, -oz, sx * ox, oz, kRailTop, kTableBottom, {sx, 0, 0}, kWood));
    for (double sz : {1.0, -1.0})
      apron.faces.push_back(Wall(sx * sb, sz * oz, sx * ox, sz * oz, kRailTop, kTableBottom, {0, 0, sz}, kWood));
    return b.Objects({Mirrored(SideRail(), sx, 1), Mirrored(SideRail(), sx, -1), Mirrored(SideCap(), sx, 1), apron});
  };
  auto endGroup = [&](double sz) {
    Model apron;
    apron.faces.push_back(Wall(-sb, sz * oz, sb, sz * oz, kRailTop, kTableBottom, {0, 0, sz}, kWood));
    return b.Objects({Mirrored(EndRail(), 1, sz), apron});
  };
  // One statement per group, so that the objects are numbered the same by every compiler.
  const int16_t headEnd = endGroup(-1);
  const int16_t footEnd = endGroup(1);
  const int16_t zSplit = b.Node(0, 2, kBackZ, footEnd, b.Node(0, 2, -kBackZ, centre, headEnd));
  const int16_t leftSide = sideGroup(-1);
  const int16_t rightSide = sideGroup(1);
  const int16_t body = b.Node(0, 0, sb, rightSide, b.Node(0, 0, -sb, zSplit, leftSide));
  return b.Node(kSceneNodeTableRoot, 1, kTableBottom, under, body);
}

}  // namespace

SceneImage RoomModelBuild(int32_t colourKind) {
  Builder b{colourKind, {}, {}, {}};
  b.image.shadingStyle = '2';
  b.image.tableVariant = '1';
  b.image.colourKind = colourKind;
  b.image.paletteFirst = 10;
  b.image.nodes.push_back({});  // the room's root, filled last
  const int16_t shell = b.Objects(RoomShell());
  const int16_t table = Table(b);
  const int16_t lamp = Lamp(b);
  const int16_t contents = b.Node(0, 1, -60, table, lamp);
  b.image.nodes[0] = {0, 10, shell, contents, 0.0, 0, 0, {}};
  b.Colours();
  return std::move(b.image);
}

namespace {
// Grain along u: dark lines of varying width over the base colour, from a fixed sequence.
void Grain(std::vector<uint8_t>& out, int w, int h, Rgb base, int planks) {
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
  };
  std::vector<double> phase(static_cast<size_t>(planks)), shade(static_cast<size_t>(planks));
  for (int i = 0; i < planks; ++i) {
    phase[i] = next() * 6.28;
    shade[i] = 0.85 + 0.25 * next();
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int plank = y * planks / h;
      const double t = static_cast<double>(y) / h * planks - plank;
      double k = shade[plank] * (0.86 + 0.14 * std::sin(t * 19.0 + std::sin(x * 0.07 + phase[plank]) * 2.2));
      if (planks > 1 && (t < 0.04 || t > 0.96)) k *= 0.45;
      auto c = [k](uint8_t v) { return static_cast<uint8_t>(std::min(255.0, v * k)); };
      out.insert(out.end(), {c(base.r), c(base.g), c(base.b), 255});
    }
}
}  // namespace

std::vector<uint8_t> RoomTexturesBuild() {
  std::vector<uint8_t> out = {'Z', 'T', 'X', '1', 2, 0};
  auto u16 = [&](uint32_t v) { out.insert(out.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); };
  const struct {
    int w, h;
    Rgb base;
    int planks;
  } textures[2] = {{256, 32, {150, 78, 34}, 1}, {128, 256, {118, 74, 40}, 24}};
  for (const auto& t : textures) {
    u16(1);
    u16(static_cast<uint32_t>(t.w));
    u16(static_cast<uint32_t>(t.h));
    Grain(out, t.w, t.h, t.base, t.planks);
  }
  return out;
}
