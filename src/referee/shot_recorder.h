// The referee's record of what happened during a shot.
#pragma once

// After every event step of a live shot, on the step's event list and the keyframe just advanced to it, before
// the responses change that keyframe.
void RefRecordShotEvents();
