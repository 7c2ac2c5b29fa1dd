#include "render/cue_model.h"

// The renderer has no cue model yet.
int32_t SceneLoadCueModel() { return 0; }
