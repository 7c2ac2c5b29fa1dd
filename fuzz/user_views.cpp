// The "User Views" preference value is outside input: whatever it holds, the stored views must be ones the
// camera can be put in (the momentary user view swapped in and out, as the key that shows it does) and the room
// seen from (its points projected as the scene walk does).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "play/camera_moves.h"
#include "play/play_control.h"
#include "pref_value.h"
#include "render/scene_walk.h"
#include "render/view.h"

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FuzzReadPreferencesWith("User Views", {data, size}) != 1) __builtin_trap();
  const CamView& u = Cam.userView;
  const CamRelView& a = Cam.adversaryView;
  if (!Finite(u.lookAt) || !Finite(u.position) || !Finite(a.lookAt) || !std::isfinite(a.distance)) __builtin_trap();
  static std::vector<uint16_t> frame(640 * 480);
  ViewSetupViewport(reinterpret_cast<uint8_t*>(frame.data()), 640 * 2, {0, 0, 640, 480});
  PlayControl.tableLines = 1;
  CamViewSwapIn(u, 1);
  // Corners and middles of the room box and the table.
  std::array<Vec3, 27 * 2> points;
  size_t n = 0;
  for (double size : {130.0, 50.0})
    for (double x : {-size, 0.0, size})
      for (double y : {-size, 0.0, size})
        for (double z : {-size, 0.0, size}) points[n++] = {x, y, z};
  std::array<DrawVertex, points.size()> vertices;
  SceneTransformVertices(points.data(), vertices.data(), static_cast<int32_t>(points.size()));
  CamViewSwapBack(1);
  return 0;
}
