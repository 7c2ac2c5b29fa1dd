#include "play/camera_moves.h"

CamMoveState CamMoves;
