// Rotation (points: each legal ball scores its number, 61 or a cleared table wins) and Shark Skins (a solo
// stroke game over a 3-ball, a 6-ball and a 9-ball stage).
#pragma once

void RefEvalRotation();
void RefEvalSharkSkins();
