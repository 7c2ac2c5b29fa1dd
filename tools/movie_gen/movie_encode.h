// A filmed shot encoded as an RVF movie: 8-bit palette pictures in the third block form, a few still frames of the
// table before the stroke, then the shot until the balls have rested a moment (3 to 7 seconds at 15 frames a
// second), with the game's impact sounds mixed onto the movie's 22050 Hz sound stream where the physics asked.
#pragma once

#include <vector>

#include "film.h"
#include "rvf_encoder/rvf_writer.h"

// The game's sound slots as samples in [-1, 1]; a slot whose wave cannot be read is silent.
std::vector<std::vector<double>> MovieSoundSlots();
// Films the shot with the film set up (FilmSetUp) and encodes it.
RvfWriter::Bytes MovieFilm(const FilmShot& shot, const std::vector<std::vector<double>>& slots);
