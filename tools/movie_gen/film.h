// Films a shot offline: the game's physics plays it from a stroke, the game's software renderer draws each frame
// of the generated room from a fixed camera into an 8-bit back buffer, and the impact sounds the physics asks for
// are kept with their times. Headless; one shot at a time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "physics/vec.h"
#include "play/cue_pose.h"

struct FilmBall {
  int ball;  // 0 the cue ball
  double x, z;
};

struct FilmShot {
  std::vector<FilmBall> balls;
  CueState stroke;
  Vec3 camera, target;  // where the camera stands and looks, in table coordinates
  double focal;         // focal length in picture widths
};

struct FilmSound {
  uint32_t ms;  // from the stroke
  int slot;     // the game's sound slot
  int volume;   // hundredths of a decibel, 0 or below
};

using FilmPicture = std::vector<uint8_t>;  // width x height palette indices, rows top down

struct FilmState {
  uint32_t width = 0, height = 0;
  std::array<uint8_t, 256 * 3> palette{};  // six-bit components, as a movie carries them
  std::array<std::array<uint8_t, 2>, 16> colours{};  // each ball's colour index and stripe flag
  std::vector<FilmSound> sounds;          // of the shot being filmed
  bool done = false;                      // every ball has stopped
};
extern FilmState Film;

// The display, the renderer and the room (backroom_8.scn of the folder) at width x height; false when any fails.
bool FilmSetUp(const std::filesystem::path& sceneFolder, uint32_t width, uint32_t height);
void FilmTearDown();
// Places the balls, points the camera and strikes the cue ball.
void FilmStart(const FilmShot& shot);
// The picture at t seconds after the stroke; t only grows within a shot.
FilmPicture FilmFrameAt(double t);
