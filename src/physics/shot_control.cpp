#include "physics/shot_control.h"

PhysShotState PhysShot;
