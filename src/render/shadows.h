// Ball shadows: a fan of 20 triangles on the cloth under each ball, dark at the centre and fading into the
// cloth at the rim, smaller and lighter the higher the ball is. Near a cushion the fan is cut at the cushion's
// nose line, its back edge and its pockets' jaw lines; the part on the cushion top is kept and drawn, lifted onto
// the top plane, only for a ball flying over the rails. Built once per frame. Game thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kShadowPoolSize = 1024;
inline constexpr int kShadowRimPoints = 20;
inline constexpr int kShadowPartCapacity = 8;

struct ShadowVertex {
  double x = 0.0, z = 0.0;
  std::array<uint32_t, 3> colour{};  // red, green, blue in 16.16, reduced to the channel's bit count
};

struct ShadowPart {
  std::array<uint32_t, kShadowPartCapacity> v{};
  uint32_t count = 0;
};

struct ShadowState {
  std::array<ShadowVertex, kShadowPoolSize> pool{};
  uint32_t count = 0;
  bool overflow = false;  // a clip found the pool full this frame; what it could not make is not drawn
  std::array<uint32_t, 16> shade{};
  std::array<std::array<ShadowPart, kShadowRimPoints>, 16> railParts{};
};
extern ShadowState Shadows;

void ShadowBuild();
void ShadowBuildBall(int ball, uint32_t index);
// -1 no clipping needed, 0 no shadow, 1 to 6 the cushion zone.
int32_t ShadowZone(double x, double z);
void ShadowDrawBall(int ball);
void ShadowDrawFlying(int ball);
