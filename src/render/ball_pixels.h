// Per-pixel ball renderer (15- and 16-bit modes with lighted balls): every pixel of a ball's screen disc is lit
// from its surface normal, coloured by the ball's band or number texture as it rolls, given a highlight, blended
// with the background at the silhouette, dithered and packed. Also the ball textures (".dig") it samples.
// Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "display/dd_setup.h"

inline constexpr int kBallTextureSize = 128;
inline constexpr int kBallTextureCount = 15;  // balls 1..15; the cue ball has none
inline constexpr int kBallMipLevels = 8;
inline constexpr size_t kBallDigBytes = size_t{kBallTextureSize} * kBallTextureSize * kBallTextureCount;
inline constexpr size_t kBallMipBytes = 327675;

// Fifteen lighting values (the record holds sixteen floats).
struct DrawBallLightingParams {
  float white = 0.9f;        // cue-ball white
  float stripeWhite = 0.9f;  // white body of the striped balls
  float spotLevel = 0.7f;    // cue-ball spot
  float diffuseMin = 0.2f, diffuseMax = 1.0f;
  float ringWhite = 0.9f;  // around the number circle
  float texScale = 100.0f;
  float minDepth = 15.0f;  // nearest depth drawn
  float lightSize = 70.0f;
  float lightPos[3] = {0.0f, -75.0f, 0.0f};
  float lightColour[3] = {0.9f, 0.9f, 0.8f};
  float unused = 0.0f;
};
static_assert(sizeof(DrawBallLightingParams) == 16 * sizeof(float));

// The built-in record of a shading style (1..3; any other style takes style 2's).
const DrawBallLightingParams& DrawBallLightingForStyle(int style);

struct DrawBallRecord {
  std::array<const uint8_t*, kBallMipLevels> levels{};  // null for the cue ball
  float colour[3] = {0, 0, 0};
};

struct BallPixelsState {
  PixelFormatRecord format;  // the display's pixel format, as last handed over
  bool rgb555 = false, blueFirst = false;

  DrawBallLightingParams lighting;
  float diffuseA = 0.6f, diffuseB = 0.4f, spotDrop = 0.2f;  // (min + max) / 2, A - min, W - spotLevel

  std::vector<uint8_t> mips;  // the eight levels of all fifteen balls
  std::array<DrawBallRecord, 16> balls{};
  std::array<float, 1025> sqrtTable{};     // S[i] = sqrt(1 - (i/1024)^2)
  std::array<uint8_t, 1024> gammaTable{};  // G[i] = sqrt(i/1024) * 255

  // This frame's copy of the camera and the view.
  float camPos[3] = {0, 0, 0};
  float right[3] = {1, 0, 0}, up[3] = {0, 1, 0}, view[3] = {0, 0, 1};
  float focal = 768.0f, projCentreX = 0, projCentreY = 0;
  uint8_t* const* rows = nullptr;  // the row table
  int32_t width = 0, height = 0;
};
extern BallPixelsState BallPixels;

// The scene file's path with the extension of its file name replaced by ".dig".
std::filesystem::path DrawBallDigPath(const std::filesystem::path& scenePath);

// Reads the fifteen textures (the first 245760 bytes of the file) and builds their mip levels and the ball
// records. 0 with a trace when the file cannot be read or is short; the textures are then all black.
int DrawBallLoadTextures(const std::filesystem::path& path);
void DrawBallFreeTextures();
void DrawBallSetLighting(const DrawBallLightingParams& params);
void DrawBallSetPixelFormat(const PixelFormatRecord& format);
// Takes this frame's copy of the camera and the view from ViewState and the row table.
void DrawBallSetCamera();
// The mip level a ball of screen radius R samples: 0 (128 texels) from 32 pixels, one level more per halving.
int DrawBallMipLevel(float R);
// Draws ball 0..15 of TableBalls into the locked frame.
void DrawBallPerPixel(int ball);
