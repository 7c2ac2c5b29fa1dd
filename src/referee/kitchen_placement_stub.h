// Cue ball placement behind the head string; the referee's own placement replaces this.
#pragma once

void RefPlaceCueBallInKitchen();
