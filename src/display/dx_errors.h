// Texts for the result codes of the display layer, for the trace sink.
#pragma once

#include "platform/ddraw.h"

// A fixed text per known code; any other code is formatted into a buffer of the calling thread that the
// next unknown code overwrites.
const char* DDErrorString(DDResult code);
