#include "play/cue_pose.h"

PlayAimBlock PlayAim;
