// Shot control: each game-loop pass simulates the shot for as long as a wall-clock budget allows and then shows
// the balls at the shot clock's time; a shot can be skipped to its end or wound back to its start once. The same
// start serves the tracking lines' preview and the computer opponent's trials, which step the simulation
// themselves.
#pragma once

#include <cstdint>

struct COShotParams;

// PhysShotMode values.
inline constexpr uint32_t kShotIdle = 0;
inline constexpr uint32_t kShotPlay = 1;
inline constexpr uint32_t kShotRewind = 2;

// A live shot that has not ended after this many event steps is stopped where it is.
inline constexpr uint32_t kShotStepCap = 100000;

struct PhysShotState {
  uint32_t mode = kShotIdle;  // PhysShotMode
  bool simDone = false;       // PhysSimDone
  uint32_t loopLimit = 5;     // event steps per simulation pass, at least 1
  uint32_t eventBufSize = 0;  // EventBufSize: highest keyframe counter reached in this shot
  // Set by every load of the balls into keyframe 0 (trials included) and by an accepted rewind.
  bool rewindBlocked = false;
  bool played = false;  // a playback pass has run in this shot
  uint32_t framesShown = 0;
  double lastShownTime = 0.0;
  uint32_t lastKeyframeIndex = 0;  // BallFrameTimes index the last interpolation started from
  uint32_t finalSlot = 0;          // slot of this shot's final keyframe, once the simulation is done
  uint32_t shotStartMs = 0;
  uint32_t playbackRefMs = 0;  // wall-clock time of the last playback step
  uint32_t rewindStartMs = 0;
  uint32_t rewindSpanMs = 0;      // D
  uint32_t rewindPositionMs = 0;  // T: the shot time the rewind starts from
  uint32_t stepCount = 0;
  uint32_t playbackFps = 0;  // PhysPlaybackFps of the last shot
};
extern PhysShotState PhysShot;

// 1 starts a shot, 2 a rewind of the last one; any other value only sets the mode. Returns 1 when refused.
int PhysShotControl(uint32_t mode);
void PhysShotStart();
void PhysShotSimulate();
void PhysShotPlayback();
// The balls at shot time t (s); 1 when nothing new was shown.
int PhysSeek(double t);
void PhysShowFinal();
void PhysShotStartPreview();
void PhysShotStartTrial(const COShotParams& record);
