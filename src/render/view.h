// View state: the viewport on the locked frame buffer, the perspective projection, the camera in table
// coordinates, the camera movers that play control calls, and the follow camera of a shot on show.
// Camera space has x to the right, y down the screen and z into the screen. Game thread only.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>

struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct ViewPixel {
  int32_t x = 0, y = 0;
};

// A 2D line in pixels, clipped in place.
struct ViewLine {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline constexpr int kViewTableLinePoints = 8;
inline constexpr int kViewTrianglePoints = 3;
inline constexpr int kViewDPoints = 20;

struct ViewStateRecord {
  // Projection inputs.
  int32_t projCentreX = 160, projCentreY = 150;  // pixel onto which the view axis projects
  double focal = 768.0;                          // focal length in pixels
  uint32_t bitDepth = 8;  // display colour depth in bits (8, 15 or 16), written by the display mode set-up

  // Viewport, rebuilt by every set-up.
  uint8_t* frameBase = nullptr;
  uint32_t pitch = 0;
  uint32_t width = 0, height = 0;
  float centreX = 0, centreY = 0;
  float halfWidth = 0, halfHeight = 0;
  float tanHalfX = 0, tanHalfY = 0;
  float slopeLeft = 0, slopeRight = 0, slopeTop = 0, slopeBottom = 0;
  float scaleX = 0, scaleY = 0;  // multipliers of x/z and y/z for the polygon projection
  uint32_t primDepth = 0;        // colour depth the pixel primitives were last set up for
  uint8_t texturedDraw = 0;
  float nearZ = 2.0f;

  // Camera.
  Vec3 right{1, 0, 0}, up{0, 1, 0}, view{0, 0, 1};
  Vec3 position;
  Vec3 relPoint;  // the world vector ViewTransformPoint rotates
  double orbitDistance = 0.0;
  double yaw = 0.0, pitchAngle = 0.0, roll = 0.0;  // pending rotations

  // Follow camera.
  uint8_t followState = 0;  // 0 idle, 1 following
  double followDistance = 0.0, followWanted = 0.0, followSpeed = 0.0;
  uint32_t followLastMs = 0, followSettleMs = 0;
  uint8_t followOnContacts = 0;  // the target is followContactCentre, not the stored look-at point
  Vec3 followContactCentre;

  // Overlay point lists in camera space (rotation only; the translation is added when drawn).
  std::array<Vec3, 6> crossMarker{};
  std::array<Vec3, 4> xMarker{};
  std::array<Vec3, kViewTableLinePoints + kViewTrianglePoints + kViewDPoints> tableLines{};
};
extern ViewStateRecord ViewState;

void ViewSetupViewport(uint8_t* base, uint32_t pitch, const ViewRect& rect);
// The same on the surface already stored.
void ViewSetupViewportFull(const ViewRect& rect);

// out = (right, up, view) . relPoint.
void ViewTransformPoint(Vec3& out);
ViewPixel ViewProjectToPixel(const Vec3& cam);
// Fixed point with 8 fraction bits.
ViewPixel ViewProjectToSubpixel(const Vec3& cam);
// Clips the line to the viewport in place and draws it in the two palette colours (low byte first, then the
// second byte); returns the renderer's result, 0 when nothing is left to draw.
int ViewDrawClippedLine(ViewLine& line, uint32_t colourPair);

// Derives the cue's aim direction from the aim axes of the match record; with reapply, the cue's elevation is
// set again for the new direction.
void ViewUpdateAimDirection(int reapply);
void ViewPrepareCrossMarker();
void ViewPrepareXMarker();
void ViewPrepareTableLines();
// Overlays prepared again and a full redraw requested.
void ViewRefresh();

void ViewDolly(double distance);
// Applies the pending yaw, pitch and roll to the aim axes of the match record (the angles are kept).
void ViewApplyRotation();
// Applies them to the camera axes and swings the camera about the pivot given by relPoint and orbitDistance.
void ViewOrbit();

void ViewAutoFollow();
void ViewFollowReset();
// 1 when the table and the moving balls fit at the current follow distance.
int ViewFitDistance();
// 1 when nothing moved.
int ViewFollowAdvance();
void ViewFollowPlaceCamera();

// Both redraw requests: the picture changed, and the whole scene is to be walked.
void ViewRequestRedraw();

// A level camera (no roll) at position looking at target; the scene is walked again.
void ViewLookAt(const Vec3& position, const Vec3& target);
