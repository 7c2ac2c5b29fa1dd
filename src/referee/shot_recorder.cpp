#include "referee/shot_recorder.h"

// The referee does not watch shots yet.
void RefRecordShotEvents() {}
