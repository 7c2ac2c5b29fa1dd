#include "opponent/roster.h"

CORosterState CORoster;
