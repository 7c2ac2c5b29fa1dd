#include "render/frame.h"

SceneFrameState SceneFrame;
