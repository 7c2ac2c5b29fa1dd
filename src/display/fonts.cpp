#include "display/fonts.h"

// Stand-in until the interface fonts exist: the chooser is cancelled at once.
int32_t FontChooseStatus(int32_t, int32_t) { return 0; }
