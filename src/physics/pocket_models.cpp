/*
 * Builds the polygon models of the cushion tops and pocket boxes from the current pocket terms,
 * and answers whether a point lies in a pocket's mouth. Four templates are filled first from
 * TableGeometry.terms and the outer margin, then copied and reflected into the twelve models. The
 * results live in the global PocketModels, and callers read them through a pointer into it. A
 * change to the terms or the scene variant therefore reaches the models only after another
 * TablePocketModelsBuild, whose four steps each use what an earlier one left there.
 */
#include "physics/pocket_models.h"

#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

PocketModelsState PocketModels;

namespace {
// Heights are y values and y grows downward, so the top at -0.347 lies above the nose at -0.125.
constexpr double kT = -0.3472222222222222;  // cushion top
constexpr double kN = -0.125;               // cushion nose
constexpr double kD = 1.0;                  // lower end of the pocket walls, one radius below the cloth
constexpr double kW = kTableSideNose;
constexpr double kL = kTableEndNose;
constexpr double kSB = kTableSideBack;
constexpr double kEB = kTableEndBack;
constexpr double kCornerBox = 1.4062497777777778;  // P of the corner box
constexpr double kSideBoxU = kW + 2.734373333333333;
constexpr double kSideBoxV = kW + 3.9062497777777776;
constexpr double kSideBoxH = 0.7187493333333334;

// Normals of the sloped rail tops of templates 0 and 1, from the slope from the nose up to the cushion top.
const double kSlope = std::atan2(0.3472222222222222 - 0.125, kTableCushionDepth);
// The slope rises 0.2222 over the cushion depth; sine and cosine of that angle give unit normals
// that point up (-y) and lean back over the table (-x or -z). kSlope has to be defined above them,
// since namespace constants computed at startup are initialised in order of definition.
const Vec3 kSideTopSlopeNormal{-std::sin(kSlope), -std::cos(kSlope), 0.0};
const Vec3 kEndTopSlopeNormal{0.0, -std::cos(kSlope), -std::sin(kSlope)};
constexpr Vec3 kUp{0.0, -1.0, 0.0};

struct ModelShape {
  uint32_t templateId, mirror;
};
// The position in this list is the model's index. The six pockets must start at kFirstPocketModel
// and keep the order of TablePocketCentres. Side tops need all four reflections, while end tops
// and side pockets already span both halves of their axis and need two.
constexpr ModelShape kModelShapes[kPocketModelCount] = {
    {kTemplateSideTop, 4}, {kTemplateSideTop, 2}, {kTemplateSideTop, 1}, {kTemplateSideTop, 0},
    {kTemplateEndTop, 2},  {kTemplateEndTop, 0},  {kTemplateCorner, 4},  {kTemplateCorner, 2},
    {kTemplateCorner, 1},  {kTemplateCorner, 0},  {kTemplateSide, 1},    {kTemplateSide, 0},
};

// Nothing checks the limits: face must stay below kModelMaxFaces and the list within
// kFaceMaxVertices. faceCount only ever grows here, so it has to be zeroed before a rebuild. A
// normal left out stays zero until TableTemplateNormals fills it in.
void SetFace(TablePocketModel& m, uint32_t face, std::initializer_list<Vec3> vertices, Vec3 normal = Vec3{}) {
  TableModelFace& f = m.faces[face];
  f.normal = normal;
  f.vertexCount = static_cast<uint32_t>(vertices.size());
  std::copy(vertices.begin(), vertices.end(), f.vertices.begin());
  m.faceCount = std::max(m.faceCount, face + 1);
}

// Edges in a chain through the given points.
void SetEdgeChain(TablePocketModel& m, std::initializer_list<Vec3> chain) {
  // The chain needs at least one point, and n points give n - 1 edges: the eight points of a
  // pocket mouth make seven, exactly kModelMaxEdges.
  m.edgeCount = 0;
  for (auto it = chain.begin(); it + 1 != chain.end(); ++it) m.edges[m.edgeCount++] = {*it, *(it + 1)};
}

void SetPoints(TablePocketModel& m, std::initializer_list<Vec3> points) {
  m.pointCount = static_cast<uint32_t>(points.size());
  std::copy(points.begin(), points.end(), m.points.begin());
}

void BuildSideTop(TablePocketModel& m, const TablePocketTerms& t, double margin) {
  const double co = t.cornerOpening, cc = t.cornerCut, so = t.sideOpening, sc = t.sideCut;
  SetFace(m, 0, {{kSB, kT, kL - co}, {kW, kN, kL - cc}, {kW, kN, sc}, {kSB, kT, so}}, kSideTopSlopeNormal);
  SetFace(m, 1, {{kSB + co, kT, kL}, {kSB, kT, kL - co}, {kSB, kT, so}, {kTableOuterX, kT, so}, {kTableOuterX, kT, kL}}, kUp);
  // The outer edge ends at z = 0, where the half reflected in z takes over, and runs past the
  // corner by the margin at its other end.
  m.edges[0] = {{kTableOuterX, kT, kL + margin}, {kTableOuterX, kT, 0.0}};
  m.edges[1] = {{kSB, kT, kL - co}, {kSB, kT, so}};
  m.edges[2] = {{kW, kN, kL - cc}, {kW, kN, sc}};
  m.edgeCount = 3;
  m.pointCount = 0;
}

void BuildEndTop(TablePocketModel& m, const TablePocketTerms& t, double margin) {
  const double co = t.cornerOpening, cc = t.cornerCut;
  // Both x signs are covered in one piece, from one corner pocket to the other, so this template
  // is reflected in z only.
  SetFace(m, 0, {{kW - cc, kN, kL}, {kW - co, kT, kEB}, {co - kW, kT, kEB}, {cc - kW, kN, kL}}, kEndTopSlopeNormal);
  SetFace(m, 1,
          {{kW - co, kT, kEB},
           {kW, kT, kEB + co},
           {kW, kT, kTableOuterZ},
           {-kW, kT, kTableOuterZ},
           {-kW, kT, kEB + co},
           {co - kW, kT, kEB}},
          kUp);
  m.edges[0] = {{kW + margin, kT, kTableOuterZ}, {-kW - margin, kT, kTableOuterZ}};
  m.edges[1] = {{kW - co, kT, kEB}, {co - kW, kT, kEB}};
  m.edges[2] = {{kW - cc, kN, kL}, {cc - kW, kN, kL}};
  m.edgeCount = 3;
  m.pointCount = 0;
}

void BuildCorner(TablePocketModel& m, const TablePocketTerms& t) {
  const double co = t.cornerOpening, cc = t.cornerCut;
  const double p = kCornerBox, e = kEB + co, r = kSB + co, q = kL + kCornerBox;
  SetFace(m, 0, {{kW, kT, e}, {kW + p, kT, e}, {kW + p, kT, kTableOuterZ}, {kW, kT, kTableOuterZ}});
  // The rail top from the mouth's slanted wall out to the outer corner, as one convex piece (the point-in-face
  // test needs convex faces), so that it covers everything up to the wall: no gap for a ball in flight to fall
  // through to the cloth's height.
  SetFace(m, 1, {{kW + p, kT, e}, {r, kT, q}, {kTableOuterX, kT, q}, {kTableOuterX, kT, kTableOuterZ}, {kW + p, kT, kTableOuterZ}});
  SetFace(m, 2, {{r, kT, q}, {r, kT, kL}, {kTableOuterX, kT, kL}, {kTableOuterX, kT, q}});
  // Faces 3 to 9 are the walls, hanging from the rim down to kD. They follow the mouth in the
  // order of the edge chain below, so edge k is the upper rim of face k + 3; keep both lists in
  // step.
  SetFace(m, 3, {{kW - co, kT, kEB}, {kW - cc, kN, kL}, {kW - cc, kD, kL}, {kW - co, kD, kEB}});
  SetFace(m, 4, {{kW, kT, e}, {kW - co, kT, kEB}, {kW - co, kD, kEB}, {kW, kD, e}});
  SetFace(m, 5, {{kW + p, kT, e}, {kW, kT, e}, {kW, kD, e}, {kW + p, kD, e}});
  SetFace(m, 6, {{r, kT, q}, {kW + p, kT, e}, {kW + p, kD, e}, {r, kD, q}});
  SetFace(m, 7, {{r, kT, kL}, {r, kT, q}, {r, kD, q}, {r, kD, kL}});
  SetFace(m, 8, {{kSB, kT, kL - co}, {r, kT, kL}, {r, kD, kL}, {kSB, kD, kL - co}});
  SetFace(m, 9, {{kW, kN, kL - cc}, {kSB, kT, kL - co}, {kSB, kD, kL - co}, {kW, kD, kL - cc}});
  SetEdgeChain(m, {{kW - cc, kN, kL},
                   {kW - co, kT, kEB},
                   {kW, kT, e},
                   {kW + p, kT, e},
                   {r, kT, q},
                   {r, kT, kL},
                   {kSB, kT, kL - co},
                   {kW, kN, kL - cc}});
  SetPoints(m, {{kW - cc, kN, kL}, {kW - co, kT, kEB}, {kSB, kT, kL - co}, {kW, kN, kL - cc}});
}

// The box straddles z = 0 and is symmetric about it, so one reflection in x gives the opposite
// pocket. As in the corner box, faces 0 to 2 are rail top and edge k is the rim of wall face k +
// 3.
void BuildSide(TablePocketModel& m, const TablePocketTerms& t) {
  const double so = t.sideOpening, sc = t.sideCut;
  const double u = kSideBoxU, v = kSideBoxV, h = kSideBoxH;
  SetFace(m, 0, {{u, kT, so}, {v, kT, h}, {kTableOuterX, kT, h}, {kTableOuterX, kT, so}});
  SetFace(m, 1, {{v, kT, h}, {v, kT, -h}, {kTableOuterX, kT, -h}, {kTableOuterX, kT, h}});
  SetFace(m, 2, {{v, kT, -h}, {u, kT, -so}, {kTableOuterX, kT, -so}, {kTableOuterX, kT, -h}});
  // The winding decides which way a normal points. For the back wall, face 6, only n.x survives
  // Newell's sum: twice (kT - kD) * 2h, about -3.87, which normalises to (-1, 0, 0), back toward
  // the table. Listing the vertices the other way round would turn it into the rail.
  SetFace(m, 3, {{kSB, kT, so}, {kW, kN, sc}, {kW, kD, sc}, {kSB, kD, so}});
  SetFace(m, 4, {{u, kT, so}, {kSB, kT, so}, {kSB, kD, so}, {u, kD, so}});
  SetFace(m, 5, {{v, kT, h}, {u, kT, so}, {u, kD, so}, {v, kD, h}});
  SetFace(m, 6, {{v, kT, -h}, {v, kT, h}, {v, kD, h}, {v, kD, -h}});
  SetFace(m, 7, {{u, kT, -so}, {v, kT, -h}, {v, kD, -h}, {u, kD, -so}});
  SetFace(m, 8, {{kSB, kT, -so}, {u, kT, -so}, {u, kD, -so}, {kSB, kD, -so}});
  SetFace(m, 9, {{kW, kN, -sc}, {kSB, kT, -so}, {kSB, kD, -so}, {kW, kD, -sc}});
  SetEdgeChain(m, {{kW, kN, sc},
                   {kSB, kT, so},
                   {u, kT, so},
                   {v, kT, h},
                   {v, kT, -h},
                   {u, kT, -so},
                   {kSB, kT, -so},
                   {kW, kN, -sc}});
  SetPoints(m, {{kW, kN, sc}, {kSB, kT, so}, {kSB, kT, -so}, {kW, kN, -sc}});
}

// Newell's normal of a polygon: the direction its winding turns about, whatever its shape.
Vec3 NewellNormal(const TableModelFace& f) {
  Vec3 n;
  for (uint32_t i = 0; i < f.vertexCount; ++i) {
    const Vec3& a = f.vertices[i];
    // The modulo pairs the last vertex with the first, closing the polygon.
    const Vec3& b = f.vertices[(i + 1) % f.vertexCount];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  VecNormalize(n);
  return n;
}

Vec3 Mirrored(Vec3 v, uint32_t mirror) {
  if (mirror == 1 || mirror == 4) v.x = -v.x;
  if (mirror == 2 || mirror == 4) v.z = -v.z;
  return v;
}
}  // namespace

// The order matters: the margin goes into the template edges, the normals are computed from
// finished template faces, and the mirroring copies both.
void TablePocketModelsBuild() {
  TableSetVariant();
  TableTemplatesUpdate();
  TableTemplateNormals();
  TableModelsMirror();
}

void TableSetVariant() { PocketModels.outerMargin = PocketModels.sceneVariant == 2 ? 5.0 : 1.4062497777777778; }

void TableTemplatesUpdate() {
  const TablePocketTerms& terms = TableGeometry.terms;
  auto& templates = PocketModels.templates;
  for (uint32_t i = 0; i < templates.size(); ++i) {
    templates[i].templateId = i;
    // SetFace only raises the count, so a stale one would survive; the builders overwrite the edge
    // and point counts themselves.
    templates[i].faceCount = 0;
  }
  BuildSideTop(templates[kTemplateSideTop], terms, PocketModels.outerMargin);
  BuildEndTop(templates[kTemplateEndTop], terms, PocketModels.outerMargin);
  BuildCorner(templates[kTemplateCorner], terms);
  BuildSide(templates[kTemplateSide], terms);
}

void TableTemplateNormals() {
  // The two cushion-top templates are left out because their builders have already supplied
  // normals.
  for (uint32_t t : {kTemplateCorner, kTemplateSide}) {
    TablePocketModel& m = PocketModels.templates[t];
    for (uint32_t f = 0; f < m.faceCount; ++f) m.faces[f].normal = NewellNormal(m.faces[f]);
  }
}

void TableModelsMirror() {
  for (uint32_t i = 0; i < kPocketModelCount; ++i) {
    const ModelShape& shape = kModelShapes[i];
    const TablePocketModel& from = PocketModels.templates[shape.templateId];
    TablePocketModel& to = PocketModels.models[i];
    // The whole template is copied and only the copy is reflected, so the templates stay in the
    // +x, +z quarter for the next rebuild.
    to = from;
    to.index = i;
    to.mirror = shape.mirror;
    // A single-axis mirror turns the winding over; reversing the vertices keeps it consistent with the normal.
    const bool reverse = shape.mirror == 1 || shape.mirror == 2;
    for (uint32_t f = 0; f < to.faceCount; ++f) {
      TableModelFace& face = to.faces[f];
      face.normal = Mirrored(face.normal, shape.mirror);
      for (uint32_t v = 0; v < face.vertexCount; ++v) face.vertices[v] = Mirrored(face.vertices[v], shape.mirror);
      // Only the vertices in use are reversed; reversing the full array would bring unused slots
      // to the front. Mirror 4 is a half turn about the vertical, which keeps the winding.
      if (reverse) std::reverse(face.vertices.begin(), face.vertices.begin() + face.vertexCount);
    }
    for (uint32_t e = 0; e < to.edgeCount; ++e) {
      to.edges[e] = {Mirrored(to.edges[e].a, shape.mirror), Mirrored(to.edges[e].b, shape.mirror)};
    }
    for (uint32_t p = 0; p < to.pointCount; ++p) to.points[p] = Mirrored(to.points[p], shape.mirror);
  }
}

// Points at the first of kPocketModelCount models in a fixed global array, so the pointer stays
// good across rebuilds while the contents change beneath it.
const TablePocketModel* TablePocketModelsGet() { return PocketModels.models.data(); }

// Counts how many sides a ray from the point toward +x crosses; an odd number means inside. This
// needs edges that form a chain, so it suits the pocket models and not the cushion tops, whose
// edges are separate lines. There must be at least one edge. The direction of the chain does not
// matter, so reflected models work unchanged.
bool TablePocketMouthHolds(const TablePocketModel& model, double x, double z) {
  bool inside = false;
  // The extra pass at e == edgeCount is the closing side, from the last edge's end back to the
  // first edge's start.
  for (uint32_t e = 0; e <= model.edgeCount; ++e) {
    const Vec3& p = e < model.edgeCount ? model.edges[e].a : model.edges[e - 1].b;
    const Vec3& q = e < model.edgeCount ? model.edges[e].b : model.edges[0].a;
    // The first test also guards the division: it fails when p.z equals q.z. Its strict comparison
    // counts a corner shared by two sides consistently. For the +x side pocket at z = 0 and x
    // between kSideBoxU and kSideBoxV, the back edge at kSideBoxV flips the result once, while the
    // closing side at kW lies behind the ray, so the point is inside.
    if ((p.z > z) != (q.z > z) && x < p.x + (z - p.z) * (q.x - p.x) / (q.z - p.z)) inside = !inside;
  }
  return inside;
}
