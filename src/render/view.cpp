/*
 * Holds the camera and everything derived from it: viewport slopes, projection, clipped lines,
 * marker points, manual movement and the automatic follow during a shot. Points reach camera space
 * through ViewState.relPoint, a shared scratch field that the caller fills with an offset from the
 * camera before ViewTransformPoint; nearly every routine here overwrites it. Code that changes the
 * axes has to refresh the prepared marker points afterwards. ViewAutoFollow drives the follow: it
 * measures the distance needed, advances distance and look-at point, then places the camera. The
 * look-at point and aim axes live in the match state, not in ViewState.
 */
#include "render/view.h"

#include "display/dd_setup.h"
#include "display/palette.h"
#include "physics/balls.h"
#include "physics/clock.h"
#include "physics/shot_control.h"
#include "physics/table_geometry.h"
#include "play/cue_pose.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "render/frame.h"
#include "render/frame_prims.h"
#include "render/renderer_calls.h"
#include "render/scene_options.h"

#include <cmath>
#include <limits>

ViewStateRecord ViewState;

namespace {

constexpr double kFarLimitSq = 262144.0;  // 512 units from the room centre
constexpr double kAimNearest = 16.0;
constexpr double kCornerX = 23.88671875, kCornerZ = 46.10546875;
constexpr uint32_t kFollowSettleMs = 750;

int32_t Trunc(double v) { return static_cast<int32_t>(std::trunc(v)); }
int32_t TruncF(float v) { return static_cast<int32_t>(std::trunc(v)); }

Vec3& StoredLookAt() { return RefMatch.game.view.lookAt; }

// Reads focal, bitDepth and the projection centre, which must be set beforehand. The four slopes
// are the tangents from the projection centre to the window's sides: with focal 500, width 640 and
// centre 320, left and right are both 0.64. They differ when the centre is moved, while tanHalfX
// ignores it.
void SetupFrom(const ViewRect& r) {
  ViewStateRecord& v = ViewState;
  v.width = static_cast<uint32_t>(r.width);
  v.height = static_cast<uint32_t>(r.height);
  const float invFocal = 1.0f / static_cast<float>(v.focal);
  v.centreX = static_cast<float>(v.projCentreX);
  v.centreY = static_cast<float>(v.projCentreY);
  v.halfWidth = 0.5f * static_cast<float>(v.width);
  v.halfHeight = 0.5f * static_cast<float>(v.height);
  v.tanHalfX = v.halfWidth * invFocal;
  v.tanHalfY = v.halfHeight * invFocal;
  v.slopeLeft = v.centreX * invFocal;
  v.slopeRight = (2.0f * v.halfWidth - v.centreX) * invFocal;
  v.slopeTop = v.centreY * invFocal;
  v.slopeBottom = (2.0f * v.halfHeight - v.centreY) * invFocal;
  v.scaleX = (static_cast<float>(v.width) - 1.0f) * 0.5f / v.tanHalfX;
  v.scaleY = (static_cast<float>(v.height) - 1.0f) * 0.5f / v.tanHalfY;

  const uint32_t bytesPerPixel = (v.bitDepth + 7) / 8;
  // primDepth remembers the depth last handed to the drawing code, so the pixel format and the
  // texture switch are renewed only when the depth changes.
  if (v.bitDepth != v.primDepth) {
    v.texturedDraw = (SceneOptions.texturesOn && v.bitDepth > 8) ? 1 : 0;
    v.primDepth = v.bitDepth;
    DrawSetPixelFormat(bytesPerPixel, PixelFormat.redMask, PixelFormat.greenMask, PixelFormat.blueMask);
  }
  RndBufferSetupRect(v.frameBase, v.pitch, r.x, r.y, r.width, r.height);
  // A null frame base stays null instead of becoming a small offset that looks like a pointer.
  uint8_t* origin = v.frameBase
                        ? v.frameBase + static_cast<intptr_t>(r.y) * v.pitch + static_cast<intptr_t>(r.x) * bytesPerPixel
                        : nullptr;
  DrawSetRowTable(v.pitch, v.height, origin);
}

// Overwrites relPoint, so a caller that still needs the old value has to use it first.
Vec3 CameraSpace(const Vec3& world) {
  ViewState.relPoint = VecSub(world, ViewState.position);
  Vec3 out;
  ViewTransformPoint(out);
  return out;
}

// Turns an axis about the vertical; sc holds sine, then cosine. Normalising each time stops
// rounding from building up over many small turns.
void Yaw(Vec3& a, const double sc[2]) {
  a = {sc[1] * a.x - sc[0] * a.z, a.y, sc[1] * a.z + sc[0] * a.x};
  VecNormalize(a);
}

// second = c second - s third, third = c third + s second, from the old values.
void Turn(Vec3& second, Vec3& third, const double sc[2]) {
  // Both results need both old vectors, so they are copied before either is replaced.
  const Vec3 s0 = second, t0 = third;
  second = VecSub(VecScale(s0, sc[1]), VecScale(t0, sc[0]));
  third = VecAdd(VecScale(t0, sc[1]), VecScale(s0, sc[0]));
  VecNormalize(second);
  VecNormalize(third);
}

// Applies yaw, then pitch about the first axis, then roll about the third. The order matters,
// since each step works on axes already turned by the one before.
void RotateAxes(Vec3& first, Vec3& second, Vec3& third, bool refuseUpwardPitch) {
  double sc[2];
  const ViewStateRecord& v = ViewState;
  if (v.yaw != 0.0) {
    VecSinCos(v.yaw, sc);
    Yaw(first, sc);
    Yaw(second, sc);
    Yaw(third, sc);
  }
  if (v.pitchAngle != 0.0) {
    VecSinCos(v.pitchAngle, sc);
    const Vec3 s0 = second, t0 = third;
    Turn(second, third, sc);
    // With y pointing down, a negative y means the third axis looks upward. The pitch is then
    // undone for both axes; yaw and roll still apply.
    if (refuseUpwardPitch && third.y < 0.0) {
      second = s0;
      third = t0;
    }
  }
  if (v.roll != 0.0) {
    VecSinCos(v.roll, sc);
    Turn(first, second, sc);
  }
}

// Need along one side for a point at camera-space (x, y, z') with the given slopes.
struct SideNeeds {
  double right = 0, left = 0, bottom = 0, top = 0;
  bool infinite = false;
};

void KeepNeed(double& side, double need, bool& infinite) {
  // Recorded as a flag instead of a distance, so an infinite value cannot end up in the wanted
  // follow distance.
  if (!std::isfinite(need)) {
    infinite = true;
    return;
  }
  if (need > side) side = need;
}

// A point is outside a side when slope * depth is less than its offset, and the depth it needs is
// offset / slope. For a slope of 0.64, depth 10 and x = 8, 6.4 < 8 and the need is 12.5.
// guardSlopes leaves out sides whose slope is close to zero or negative, which narrowing can
// cause.
void AddNeeds(SideNeeds& n, const Vec3& p, double zShift, double sr, double sl, double sb, double st, bool guardSlopes) {
  const double z = p.z - zShift;
  if ((!guardSlopes || sr > 1e-6) && sr * z < p.x) KeepNeed(n.right, p.x / sr, n.infinite);
  if ((!guardSlopes || sl > 1e-6) && sl * z < -p.x) KeepNeed(n.left, -p.x / sl, n.infinite);
  if ((!guardSlopes || sb > 1e-6) && sb * z < p.y) KeepNeed(n.bottom, p.y / sb, n.infinite);
  if ((!guardSlopes || st > 1e-6) && st * z < -p.y) KeepNeed(n.top, -p.y / st, n.infinite);
}

// The largest amount a camera-space point lies behind the plane z = 1, at least 0.
double Behind(const Vec3& p) { return p.z < 1.0 ? std::max(0.0, -p.z) : 0.0; }

// Takes four percent of a distance, but at least 0.04: 10 gives 0.4 and 0.5 gives 0.04. Distances
// up to 0.04 come back whole, so the drift does not overshoot.
double ClampDrift(double d) {
  if (std::fabs(d) <= 0.04) return d;
  const double m = std::max(0.04 * std::fabs(d), 0.04);
  return d < 0 ? -m : m;
}

// Uses the middle of the contacts' bounding box, not their average, so many contacts in one spot
// do not pull it over. Contacts outside the table are skipped. With none left it returns the
// look-at point, which means no drift.
void ContactCentre() {
  double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool any = false;
  const int count = std::min(RefShot.contactCount, kRefContactCapacity);
  for (int i = 0; i < count; ++i) {
    const RefContactPoint& c = RefShot.contacts[i];
    if (std::fabs(c.x) > kCornerX || std::fabs(c.z) > kCornerZ) continue;
    if (!any || c.x < minX) minX = c.x;
    if (!any || c.x > maxX) maxX = c.x;
    if (!any || c.z < minZ) minZ = c.z;
    if (!any || c.z > maxZ) maxZ = c.z;
    any = true;
  }
  ViewState.followContactCentre = any ? Vec3{0.5 * (minX + maxX), 0.0, 0.5 * (minZ + maxZ)} : StoredLookAt();
}

}  // namespace

void ViewRequestRedraw() {
  PlayControl.redraw = 1;
  SceneFrame.fullRedraw = true;
}

void ViewSetupViewport(uint8_t* base, uint32_t pitch, const ViewRect& rect) {
  ViewState.frameBase = base;
  ViewState.pitch = pitch;
  SetupFrom(rect);
}

// Keeps the frame base and pitch of the last ViewSetupViewport call.
void ViewSetupViewportFull(const ViewRect& rect) { SetupFrom(rect); }

void ViewTransformPoint(Vec3& out) {
  const ViewStateRecord& v = ViewState;
  out = {VecDot(v.right, v.relPoint), VecDot(v.up, v.relPoint), VecDot(v.view, v.relPoint)};
}

// Works in 1/256 pixel and adds half a pixel; the shift then rounds down, for negative values too.
// An offset of 2.6 pixels is 665.6, plus 128 gives 793, and 793 >> 8 is 3. cam.z must not be zero,
// and a point behind the camera comes out mirrored.
ViewPixel ViewProjectToPixel(const Vec3& cam) {
  const double s = 256.0 * ViewState.focal / cam.z;
  return {(Trunc(s * cam.x + 128.0) >> 8) + ViewState.projCentreX,
          (Trunc(s * cam.y + 128.0) >> 8) + ViewState.projCentreY};
}

ViewPixel ViewProjectToSubpixel(const Vec3& cam) {
  const double s = 256.0 * ViewState.focal / cam.z;
  return {Trunc(s * cam.x + 0.5) + (ViewState.projCentreX << 8), Trunc(s * cam.y + 0.5) + (ViewState.projCentreY << 8)};
}

// Clips against left, top, right and bottom in turn, and changes the caller's line as it does.
// Each switch sees the ends left by the one before. A line wholly outside an edge returns 0;
// otherwise the result is that of RndLine.
int ViewDrawClippedLine(ViewLine& l, uint32_t colourPair) {
  const int32_t w = static_cast<int32_t>(ViewState.width), h = static_cast<int32_t>(ViewState.height);
  auto kx = [&] { return static_cast<float>(l.y0 - l.y1) / static_cast<float>(l.x0 - l.x1); };
  auto ky = [&] { return static_cast<float>(l.x0 - l.x1) / static_cast<float>(l.y0 - l.y1); };
  // Only a line with one end on each side of an edge is cut there, so the slope's divisor is never zero.
  switch (2 * (l.x0 >= 0) + (l.x1 >= 0)) {
    case 0: return 0;
    // For a line from (-10, 0) to (10, 20) the slope is 1, so y0 rises by 10 and the end becomes
    // (0, 10). y has to be corrected before x is overwritten.
    case 1: l.y0 += TruncF(-kx() * static_cast<float>(l.x0)); l.x0 = 0; break;
    case 2: l.y1 += TruncF(-kx() * static_cast<float>(l.x1)); l.x1 = 0; break;
  }
  switch (2 * (l.y0 >= 0) + (l.y1 >= 0)) {
    case 0: return 0;
    case 1: l.x0 += TruncF(-ky() * static_cast<float>(l.y0)); l.y0 = 0; break;
    case 2: l.x1 += TruncF(-ky() * static_cast<float>(l.y1)); l.y1 = 0; break;
  }
  switch (2 * (l.x0 < w) + (l.x1 < w)) {
    case 0: return 0;
    // The crossing is computed at x = w, but the end is put on the last visible column, w - 1.
    case 1: l.y0 += TruncF(-kx() * static_cast<float>(l.x0 - w)); l.x0 = w - 1; break;
    case 2: l.y1 += TruncF(-kx() * static_cast<float>(l.x1 - w)); l.x1 = w - 1; break;
  }
  switch (2 * (l.y0 < h) + (l.y1 < h)) {
    case 0: return 0;
    case 1: l.x0 += TruncF(-ky() * static_cast<float>(l.y0 - h)); l.y0 = h - 1; break;
    case 2: l.x1 += TruncF(-ky() * static_cast<float>(l.y1 - h)); l.y1 = h - 1; break;
  }
  const uint32_t first = ColorLookup[colourPair & 0xFF], second = ColorLookup[(colourPair >> 8) & 0xFF];
  // The two colours are packed side by side as a pair of pixels, 8 or 16 bits each according to
  // the depth.
  const uint32_t colour = ViewState.bitDepth < 9 ? (first | second << 8) : (first | second << 16);
  // Converted to 16.16. The shift is done on unsigned values, so it does not depend on the sign of
  // the coordinate.
  const int32_t end0[2] = {static_cast<int32_t>(static_cast<uint32_t>(l.x0) << 16),
                           static_cast<int32_t>(static_cast<uint32_t>(l.y0) << 16)};
  const int32_t end1[2] = {static_cast<int32_t>(static_cast<uint32_t>(l.x1) << 16),
                           static_cast<int32_t>(static_cast<uint32_t>(l.y1) << 16)};
  return RndLine(end0, end1, colour);
}

void ViewUpdateAimDirection(int reapply) {
  PlayAimBlock& aim = RefMatch.game.aim;
  const Vec3& second = aim.aimAxes[1];
  const Vec3& third = aim.aimAxes[2];
  // The third axis gives the direction unless the view is steep, where its horizontal part becomes
  // too short to normalise well. Then the reversed second axis is used. Looking straight down with
  // second = (0, 0, -1) gives (0, 0, 1).
  Vec3 d = std::fabs(second.y) < std::fabs(third.y) ? Vec3{-second.x, 0.0, -second.z} : Vec3{third.x, 0.0, third.z};
  VecNormalizeXZ(d);
  aim.cue.aimDir = d;
  // A new direction can bring the cue against something else, so the wanted elevation is applied
  // again. The touch flag is refreshed only if that call reports 1.
  if (reapply && CueSetElevation(aim.cue.elevationWanted) == 1) CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
}

void ViewPrepareCrossMarker() {
  static constexpr std::array<Vec3, 6> kPoints{
      {{0, -4, 0}, {0, -7, 0}, {-2, -4, 0}, {2, -4, 0}, {0, -4, -2}, {0, -4, 2}}};
  for (size_t i = 0; i < kPoints.size(); ++i) {
    // The camera position is not subtracted, so the results are offsets in camera axes. They go
    // stale when the camera turns, not when it only moves.
    ViewState.relPoint = kPoints[i];
    ViewTransformPoint(ViewState.crossMarker[i]);
  }
}

void ViewPrepareXMarker() {
  static constexpr std::array<Vec3, 4> kPoints{{{-1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {1, 1, -1}}};
  for (size_t i = 0; i < kPoints.size(); ++i) {
    ViewState.relPoint = kPoints[i];
    ViewTransformPoint(ViewState.xMarker[i]);
  }
}

// As with the markers, the points are only rotated. The order is fixed: line ends, triangle
// corners, then the D points from the table geometry, all at cloth height y = 1.
void ViewPrepareTableLines() {
  static constexpr double kS = 22.21875, kL = 44.4375;
  static constexpr std::array<std::array<double, 2>, kViewTableLinePoints + kViewTrianglePoints> kPoints{{
      {-kS, -kS}, {kS, -kS}, {-kS, 0}, {kS, 0}, {-kS, kS}, {kS, kS}, {0, -kL}, {0, kL},
      {-6, 30.35625}, {6, 30.35625}, {0, 20.01875},
  }};
  size_t n = 0;
  auto put = [&n](double x, double z) {
    ViewState.relPoint = {x, 1.0, z};
    ViewTransformPoint(ViewState.tableLines[n++]);
  };
  for (const auto& p : kPoints) put(p[0], p[1]);
  for (const auto& p : TableGeometry.dPoints) put(p[0], p[1]);
}

// Call after the axes have changed. It overwrites relPoint.
void ViewRefresh() {
  if (PlayControl.tableLines) ViewPrepareTableLines();
  ViewPrepareCrossMarker();
  ViewPrepareXMarker();
  SceneFrame.fullRedraw = true;
}

void ViewDolly(double d) {
  ViewStateRecord& v = ViewState;
  const Vec3 trial = VecAdd(v.position, VecScale(v.view, d));
  // Beyond 512 units from the origin, only moves that bring the camera closer are accepted, so a
  // camera already outside can still return.
  if (VecDot(trial, trial) >= VecDot(v.position, v.position) && VecDot(trial, trial) >= kFarLimitSq) return;
  const Vec3& lookAt = StoredLookAt();
  const double t = VecDot(VecSub(lookAt, trial), v.view);
  // While aiming, the camera may not come nearer than 16 units to the look-at point along the
  // view. If it would, it is put exactly 16 units behind that point.
  v.position = (PlayControl.aimMode && t < kAimNearest) ? VecSub(lookAt, VecScale(v.view, kAimNearest)) : trial;
  ViewRequestRedraw();
}

// Applies the current yaw, pitch and roll to the aim axes instead of the camera's, without
// refusing upward pitch, and then derives the cue direction from the result.
void ViewApplyRotation() {
  std::array<Vec3, 3>& axes = RefMatch.game.aim.aimAxes;
  RotateAxes(axes[0], axes[1], axes[2], false);
  ViewUpdateAimDirection(1);
}

// Before the call, relPoint must hold the orbit centre relative to the camera.
void ViewOrbit() {
  ViewStateRecord& v = ViewState;
  RotateAxes(v.right, v.up, v.view, PlayControl.aimMode != 0);
  if (v.yaw != 0.0 || v.pitchAngle != 0.0 || v.roll != 0.0) PlayControl.redraw = 1;
  Vec3 p;
  // The unchanged offset is read in the turned axes. Moving by p.x, p.y and p.z - orbitDistance
  // puts the centre straight ahead again at the orbit distance.
  ViewTransformPoint(p);
  v.position = VecAdd(v.position, VecAdd(VecScale(v.right, p.x),
                                         VecAdd(VecScale(v.up, p.y), VecScale(v.view, p.z - v.orbitDistance))));
  // Comes last, since it needs the new axes and overwrites relPoint.
  ViewRefresh();
}

// Finds how far back the camera must be to show the moving balls, and stores it in followWanted.
// The value starts at the present distance, so it can only ask for more. Returns 1 when the
// present distance is enough.
int ViewFitDistance() {
  ViewStateRecord& v = ViewState;
  v.followWanted = v.followDistance;
  static constexpr std::array<Vec3, 4> kCorners{
      {{kCornerX, 0, kCornerZ}, {-kCornerX, 0, kCornerZ}, {-kCornerX, 0, -kCornerZ}, {kCornerX, 0, -kCornerZ}}};
  std::array<Vec3, 4> corners;
  double behind = 0.0;
  for (size_t i = 0; i < corners.size(); ++i) {
    corners[i] = CameraSpace(kCorners[i]);
    behind = std::max(behind, Behind(corners[i]));
  }
  SideNeeds cornerNeed;
  for (const Vec3& c : corners) AddNeeds(cornerNeed, c, behind, v.slopeRight, v.slopeLeft, v.slopeBottom, v.slopeTop, false);
  cornerNeed.right += behind;
  cornerNeed.left += behind;
  cornerNeed.bottom += behind;
  cornerNeed.top += behind;

  // Takes a tenth of the full opening off each side as a margin for the balls. With both slopes at
  // 0.64, mx is 0.128 and the ball slopes are 0.512.
  const double mx = 0.1 * (v.slopeLeft + v.slopeRight), my = 0.1 * (v.slopeTop + v.slopeBottom);
  const double sr = v.slopeRight - mx, sl = v.slopeLeft - mx, sb = v.slopeBottom - my, st = v.slopeTop - my;
  // Moving balls need what their own behind value and the narrowed slopes give; with none moving, the corners
  // alone decide.
  SideNeeds ballNeed;
  bool anyBall = false;
  for (const TableBall& b : TableBalls) {
    if (b.state & (kBallStopped | kBallOffTable)) continue;
    const Vec3 p = CameraSpace(b.pos);
    const double own = Behind(p);
    SideNeeds n;
    AddNeeds(n, p, own, sr, sl, sb, st, true);
    ballNeed.infinite = ballNeed.infinite || n.infinite;
    ballNeed.right = std::max(ballNeed.right, n.right + own);
    ballNeed.left = std::max(ballNeed.left, n.left + own);
    ballNeed.bottom = std::max(ballNeed.bottom, n.bottom + own);
    ballNeed.top = std::max(ballNeed.top, n.top + own);
    anyBall = true;
  }
  if (!anyBall) {
    // Infinity makes the minimum below choose the corner need on every side.
    ballNeed.right = ballNeed.left = ballNeed.bottom = ballNeed.top = std::numeric_limits<double>::infinity();
  }
  // The smaller need wins per side: once the whole table fits there is no reason to move further
  // back for a ball.
  const double needs[4] = {std::min(ballNeed.right, cornerNeed.right), std::min(ballNeed.left, cornerNeed.left),
                           std::min(ballNeed.bottom, cornerNeed.bottom), std::min(ballNeed.top, cornerNeed.top)};
  for (double n : needs) v.followWanted = std::max(v.followWanted, n);
  return (v.followWanted <= v.followDistance && !ballNeed.infinite) ? 1 : 0;
}

// Moves the follow distance and the look-at point by one time step. It returns 1 when neither
// moved, so the caller can leave the camera alone. The wanted distance must come from a preceding
// ViewFitDistance.
int ViewFollowAdvance() {
  ViewStateRecord& v = ViewState;
  if (!v.followOnContacts && PhysShot.simDone) {
    ContactCentre();
    v.followOnContacts = 1;
  }
  const uint32_t now = ClockNowMs();
  // The unsigned difference read as signed gives the right interval across a wrap of the
  // millisecond clock.
  const double dt = static_cast<double>(static_cast<int32_t>(now - v.followLastMs)) / 1000.0;
  v.followLastMs = now;
  double step = 0.0;
  if (dt > 0.0) {
    // First the speed that would close the gap in this one step, then a limit on its change. For a
    // gap of 10 and dt = 0.02 from standstill that is 500, limited to 150 * 0.02 = 3, so the step
    // is 0.06.
    double speed = (v.followWanted - v.followDistance) / dt;
    const double accel = (speed - v.followSpeed) / dt;
    if (accel > 150.0) speed = v.followSpeed + 150.0 * dt;
    if (accel < -75.0) speed = v.followSpeed - 75.0 * dt;
    v.followSpeed = speed;
    step = speed * dt;
  }
  // The follow moves back only; a negative speed is remembered but does not bring the camera
  // closer.
  if (step < 0.0) step = 0.0;
  v.followDistance += step;
  Vec3& lookAt = StoredLookAt();
  const Vec3 target = v.followOnContacts ? v.followContactCentre : lookAt;
  // Drift is scaled by the step, so the look-at point moves only while the camera is retreating. A
  // target 10 units away and a step of 0.06 give 0.024.
  const double dx = ClampDrift(target.x - lookAt.x) * step;
  const double dz = ClampDrift(target.z - lookAt.z) * step;
  lookAt.x += dx;
  lookAt.z += dz;
  return (dx == 0.0 && dz == 0.0 && step <= 0.0) ? 1 : 0;
}

void ViewFollowPlaceCamera() {
  ViewStateRecord& v = ViewState;
  const Vec3 p = CameraSpace(StoredLookAt());
  const int32_t w = static_cast<int32_t>(v.width), h = static_cast<int32_t>(v.height);
  if (RefMatch.bothComputers) {
    // Eases the centre row towards five eighths of the height, 300 for 480, by 1/32 of the gap per
    // call. The shift rounds down, so from below it stops up to 31 pixels short. The viewport
    // slopes take up the new centre at the next setup.
    v.projCentreY += ((h / 2 + h / 8) - v.projCentreY) >> 5;
    v.projCentreX += (w / 2 - v.projCentreX) >> 5;
  } else {
    v.projCentreY += (h / 2 - v.projCentreY) >> 4;
    v.projCentreX += (w / 2 - v.projCentreX) >> 4;
  }
  v.position = VecAdd(v.position, VecAdd(VecScale(v.right, p.x),
                                         VecAdd(VecScale(v.up, p.y), VecScale(v.view, p.z - v.followDistance))));
  ViewRequestRedraw();
}

void ViewAutoFollow() {
  ViewStateRecord& v = ViewState;
  const uint32_t now = ClockNowMs();
  if (v.followState == 0) {
    // Renewed on every idle call, so the first step of a follow does not cover the whole idle
    // time.
    v.followLastMs = now;
    v.followSpeed = 0.0;
    if (!ViewFitDistance()) {
      v.followState = 1;
      v.followSettleMs = now;
    }
    return;
  }
  // The order matters: the fit sets the wanted distance that the advance uses, and the advance is
  // skipped here when everything already fits.
  if (!ViewFitDistance() && !ViewFollowAdvance()) {
    ViewFollowPlaceCamera();
    v.followSettleMs = now;
    return;
  }
  // The follow ends 750 ms after the last move made because something did not fit. Until then it
  // keeps advancing, which lets the speed run down smoothly.
  if (now - v.followSettleMs >= kFollowSettleMs) {
    v.followState = 0;
  } else if (!ViewFollowAdvance()) {
    ViewFollowPlaceCamera();
  }
}

void ViewFollowReset() {
  ViewStateRecord& v = ViewState;
  v.followOnContacts = 0;
  v.followState = 0;
  v.followDistance = RefMatch.game.view.aimDistance[RefMatch.game.player & 1];
  v.followSpeed = 0.0;
}

// position and target must differ, and the view must not be vertical, or right would have zero
// length. A view of (0, 0, 1) gives right = (1, 0, 0); right has no y part, so the horizon stays
// level.
void ViewLookAt(const Vec3& position, const Vec3& target) {
  Vec3 view = VecSub(target, position);
  VecNormalize(view);
  Vec3 right{view.z, 0, -view.x}, up;
  VecNormalize(right);
  VecCross(view, right, up);
  ViewState.position = position;
  ViewState.view = view;
  ViewState.right = right;
  ViewState.up = up;
  SceneWalk.sceneChanged = 1;
}
