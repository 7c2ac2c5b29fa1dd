// The computer opponent's view of the pockets: jaw records and aim points, rebuilt with the table geometry.
#pragma once

void COSetupPocketJaws();
void COSetPocketTargets();
