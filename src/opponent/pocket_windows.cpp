#include "opponent/pocket_windows.h"

// The computer opponent keeps no pocket records yet.
void COSetupPocketJaws() {}
void COSetPocketTargets() {}
