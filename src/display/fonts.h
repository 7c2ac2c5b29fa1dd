// Interface fonts: the choosers run on the UI thread.
#pragma once

#include <cstdint>

// The status font dialog with a width check; returns the dialog's result.
int32_t FontChooseStatus(int32_t retry, int32_t maxWidth);
