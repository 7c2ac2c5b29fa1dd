/*
 * Defines the single global set of drawing options, starting from its in-class defaults.
 */
#include "render/scene_options.h"

SceneOptionsState SceneOptions;
