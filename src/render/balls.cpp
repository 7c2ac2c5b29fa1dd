#include "render/balls.h"

#include "physics/balls.h"
#include "play/cue_pose.h"
#include "render/ball_pixels.h"
#include "render/clipper.h"
#include "render/disc.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/renderer_calls.h"
#include "render/view.h"

#include <cmath>
#include <utility>

BallsState Balls;

namespace {

// The number marks are seven-segment digits; a segment is one quad.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};  // bits a..g
constexpr double kDigitW = 0.15, kDigitH = 0.30, kStroke = 0.045, kDigitGap = 0.05;
constexpr double kCircleRadius = 0.52, kSpotRadius = 0.16;

struct Rect {
  double x0, y0, x1, y1;
};

// Segment a..g of a digit whose box is centred at (cx, 0).
Rect SegmentRect(int s, double cx) {
  const double l = cx - kDigitW / 2, r = cx + kDigitW / 2, t = -kDigitH / 2, b = kDigitH / 2, h = kStroke / 2;
  switch (s) {
    case 0: return {l, t - h, r, t + h};
    case 1: return {r - h, t, r + h, 0};
    case 2: return {r - h, 0, r + h, b};
    case 3: return {l, b - h, r, b + h};
    case 4: return {l - h, 0, l + h, b};
    case 5: return {l - h, t, l + h, 0};
    default: return {l, -h, r, h};
  }
}

// A point of the plane on the sphere, on the near (z < 0) or far pole; the far one mirrored so it reads the same.
int16_t AddOnSphere(BallMesh& mesh, double x, double y, bool far) {
  const double z = std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
  mesh.vertices.push_back(far ? Vec3{-x, y, z} : Vec3{x, y, -z});
  return static_cast<int16_t>(mesh.vertices.size() - 1);
}

void AddNumber(BallMesh& mesh, int number, bool far) {
  const int digits = number >= 10 ? 2 : 1;
  for (int d = 0; d < digits; ++d) {
    const int digit = digits == 2 ? (d == 0 ? number / 10 : number % 10) : number;
    const double cx = digits == 2 ? (d == 0 ? -1 : 1) * (kDigitW + kDigitGap) / 2 : 0.0;
    for (int s = 0; s < 7; ++s) {
      if (!(kSegments[digit] >> s & 1)) continue;
      const Rect q = SegmentRect(s, cx);
      BallFace f;
      f.count = 4;
      f.v = {AddOnSphere(mesh, q.x0, q.y0, far), AddOnSphere(mesh, q.x1, q.y0, far), AddOnSphere(mesh, q.x1, q.y1, far),
             AddOnSphere(mesh, q.x0, q.y1, far)};
      mesh.faces.push_back(f);
    }
  }
}

// A fan of n points round the pole, closed when `closed`, else the polygon's own triangulation.
void AddFan(BallMesh& mesh, int n, double radius, bool far, bool centre) {
  const int16_t c = centre ? AddOnSphere(mesh, 0, 0, far) : int16_t{-1};
  const auto first = static_cast<int16_t>(mesh.vertices.size());
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    AddOnSphere(mesh, radius * std::cos(a), radius * std::sin(a), far);
  }
  for (int k = 0; k < n; ++k) {
    BallFace f;
    f.count = 3;
    const auto at = [&](int i) { return static_cast<int16_t>(first + i % n); };
    if (centre)
      f.v = {c, at(k), at(k + 1), at(k + 1)};
    else if (k >= 1 && k + 1 < n)
      f.v = {first, at(k), at(k + 1), at(k + 1)};
    else
      continue;
    mesh.faces.push_back(f);
  }
}

// Unit normals from each face's first three vertices, turned to point into the ball; each face wound so that
// the clipper's back-face test keeps it when its outside faces the camera.
void FaceNormals(BallMesh& mesh) {
  for (BallFace& f : mesh.faces) {
    const Vec3& a = mesh.vertices[f.v[0]];
    Vec3 winding;
    VecCross(VecSub(mesh.vertices[f.v[1]], a), VecSub(mesh.vertices[f.v[2]], a), winding);
    if (VecDot(winding, a) < 0) {
      if (f.count == 3)
        f.v = {f.v[0], f.v[2], f.v[1], f.v[1]};
      else
        std::swap(f.v[1], f.v[3]);
    }
    VecTriangleNormal(mesh.vertices.data(), static_cast<int16_t>(f.v[0] * sizeof(Vec3)),
                      static_cast<int16_t>(f.v[1] * sizeof(Vec3)), static_cast<int16_t>(f.v[2] * sizeof(Vec3)),
                      f.normal);
    if (VecDot(f.normal, mesh.vertices[f.v[0]]) > 0) f.normal = VecScale(f.normal, -1.0);
  }
}

struct Rotation {
  double m[3][3];
  Vec3 Apply(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

Rotation FromQuat(const Quat& q) {
  const double q0 = q.w, q1 = q.x, q2 = q.y, q3 = q.z;
  return {{{1 - 2 * (q2 * q2 + q3 * q3), 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
           {2 * (q1 * q2 + q0 * q3), 1 - 2 * (q1 * q1 + q3 * q3), 2 * (q2 * q3 - q0 * q1)},
           {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), 1 - 2 * (q1 * q1 + q2 * q2)}}};
}

Vec3 ToCamera(const Vec3& world) {
  ViewState.relPoint = VecSub(world, ViewState.position);
  Vec3 c;
  ViewTransformPoint(c);
  return c;
}

// The faces of a mesh facing the camera, flat in one palette index.
void DrawMesh(const BallMesh& mesh, const TableBall& ball, const Rotation& m, uint32_t colour) {
  const Vec3 sight = VecSub(ball.pos, ViewState.position);
  DrawVertex v[4];
  for (const BallFace& f : mesh.faces) {
    if (VecDot(sight, m.Apply(f.normal)) < 0) continue;
    for (int i = 0; i < f.count; ++i) {
      const Vec3 c = ToCamera(VecAdd(ball.pos, m.Apply(mesh.vertices[f.v[i]])));
      v[i] = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), 0, 0, 0, 0, nullptr};
      DrawClassifyVertex(v[i]);
    }
    DrawPolyFlatIndexed(v, f.count, colour);
  }
}

// The program's own pixel drawing, between the library's polygon drawing.
template <typename Fn>
void OwnPixels(Fn draw) {
  RndIUnlockFrameBuffer();
  draw();
  RndILockFrameBuffer();
}

void DrawDecoration(int index, const TableBall& ball) {
  const bool striped = ball.alternateColour != 0;
  const Rotation m = FromQuat(ball.orient);
  if (striped) {
    DrawMesh(Balls.stripeBand, ball, m, (ball.colourIndex + 15u) & 0xFF);
  } else if (index < static_cast<int>(Balls.circles.size())) {
    const uint32_t circle = index != 0                 ? kBallCircleColour
                            : CueModule.touchesTable ? kBallSpotTouchingColour
                                                     : kBallSpotColour;
    DrawMesh(Balls.circles[index], ball, m, circle);
  }
  if (index != 0) DrawMesh(Balls.numbers[index], ball, m, kBallNumberColour);
}

void DrawBallDisc(int index, bool flying) {
  const TableBall& ball = TableBalls[index];
  const Vec3 c = ToCamera(ball.pos);
  if (c.z <= 1.0) return;
  const ViewPixel centre = ViewProjectToSubpixel(c);
  const auto r = static_cast<int32_t>(256.0 * ViewState.focal / std::sqrt(c.z * c.z - 1.0));
  OwnPixels([&] { DrawDisc(r, centre.x, centre.y, ball.alternateColour ? kBallWhiteBase : ball.colourIndex); });
  // The meshes go into the ball's own list on a full redraw or when the ball changed, and are replayed from it
  // while the ball and the camera stand still; a ball flying over the rails is drawn live.
  uint32_t* const list = flying || DrawList.arena.empty() ? nullptr : DrawListDecorationList(index);
  if (list && !SceneFrame.fullRedraw && !ball.changed) {
    DrawListPlay(list);
    return;
  }
  uint32_t* const saved = list ? DrawListSetWritePtr(list) : nullptr;
  if (list) DrawListRecordOn();
  DrawDecoration(index, ball);
  if (list) {
    DrawListEnd();
    DrawListRecordOff();
    DrawListSetWritePtr(saved);
  }
}

}  // namespace

void SceneInitBallMeshA() {
  for (int b = 1; b < 16; ++b) {
    BallMesh& mesh = Balls.numbers[b];
    mesh = {};
    AddNumber(mesh, b, false);
    AddNumber(mesh, b, true);
  }
}

void SceneInitBallMeshB() {
  Balls.circles[0] = {};
  AddFan(Balls.circles[0], 21, kSpotRadius, false, false);
  for (int b = 1; b < 9; ++b) {
    BallMesh& mesh = Balls.circles[b];
    mesh = {};
    AddFan(mesh, 8, kCircleRadius, false, true);
    AddFan(mesh, 8, kCircleRadius, true, true);
  }
}

void SceneBallMeshNormalsA() {
  for (int b = 1; b < 16; ++b) FaceNormals(Balls.numbers[b]);
}

void SceneBallMeshNormalsB() {
  for (BallMesh& mesh : Balls.circles) FaceNormals(mesh);
}

void SceneBuildStripeBand() {
  BallMesh& band = Balls.stripeBand;
  band = {};
  constexpr double kRadius[3] = {1.03125, 0.949920654, 0.949920654}, kZ[3] = {0.0, -0.3125, 0.3125};
  for (int ring = 0; ring < 3; ++ring)
    for (int k = 0; k < 20; ++k) {
      const double a = k * 0.314159265;
      band.vertices.push_back({kRadius[ring] * std::cos(a), kRadius[ring] * std::sin(a), kZ[ring]});
    }
  for (int side = 1; side <= 2; ++side)
    for (int k = 0; k < 20; ++k) {
      BallFace f;
      f.count = 4;
      const auto at = [](int ring, int i) { return static_cast<int16_t>(20 * ring + i % 20); };
      f.v = {at(0, k), at(0, k + 1), at(side, k + 1), at(side, k)};
      band.faces.push_back(f);
    }
}

void SceneStripeBandNormals() { FaceNormals(Balls.stripeBand); }

void SceneSetDrawBallMode(int perPixel) { Balls.perPixel = perPixel != 0; }

void SceneDrawBall(int ball, bool flying) {
  if (ball < 0 || ball >= 16) return;
  // The balls move: they are drawn live and never kept in the frame list.
  DrawListSuspend();
  if (Balls.perPixel && ViewState.bitDepth > 8)
    OwnPixels([ball] { DrawBallPerPixel(ball); });
  else
    DrawBallDisc(ball, flying);
  DrawListResume();
}
