// The "User Views" preference value is outside input: whatever it holds, the stored views must be ones the
// camera can be put in (the momentary user view swapped in and out, as the key that shows it does).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pref_value.h"
#include "play/camera_moves.h"
#include "render/view.h"

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FuzzReadPreferencesWith("User Views", {data, size}) != 1) __builtin_trap();
  const CamView& u = Cam.userView;
  const CamRelView& a = Cam.adversaryView;
  if (!Finite(u.lookAt) || !Finite(u.position) || !Finite(a.lookAt) || !std::isfinite(a.distance)) __builtin_trap();
  ViewState.width = 640;
  ViewState.height = 480;
  CamViewSwapIn(u, 1);
  CamViewSwapBack(1);
  return 0;
}
