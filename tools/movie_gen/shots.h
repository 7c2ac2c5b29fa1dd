// The shot each movie shows, chosen from its file name: the breaks for the break movies, and banks, kicks, jumps,
// massés, draw, follow, kisses and combinations for the technique and trick movies. A trick movie's layout is
// varied from its name, so each file is a shot of its own and the same build films the same shots.
#pragma once

#include <string>

#include "film.h"

FilmShot MovieShotFor(const std::string& fileName);
