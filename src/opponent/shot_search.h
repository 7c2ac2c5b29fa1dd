// The computer opponent's shot search: the stroke being tried and the best found.
#pragma once

// Its first eight fields have the layout of a cue pose and are the stroke record of a trial strike.
struct COShotParams {
  double speed = 0.0;
  double speedStep = 0.0;
  double stepIncrement = 0.0;
  double elevation = 0.0;
  double aimX = 0.0;  // the direction the cue ball is sent
  double aimZ = 0.0;
  double englishSide = 0.0;
  double englishVertical = 0.0;
  double cueBallX = 0.0;
  double cueBallZ = 0.0;
};

struct COSearchState {
  double bestScore = 0.0;  // of the best candidate kept so far
};
extern COSearchState COSearch;
