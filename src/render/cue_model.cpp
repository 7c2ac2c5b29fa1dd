#include "render/cue_model.h"

// The renderer has no cue model yet.
int32_t SceneLoadCueModel() { return 0; }

void DrawWorldLine(const Vec3&, const Vec3&, uint32_t) {}
