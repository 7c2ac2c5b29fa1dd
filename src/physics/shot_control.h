// Shot control: the budgeted simulation, playback and rewind of a shot. So far only the rewind block.
#pragma once

struct PhysShotState {
  // Set by every load of the balls into keyframe 0 (trials included): the last shot's keyframes are gone.
  bool rewindBlocked = false;
};
extern PhysShotState PhysShot;
