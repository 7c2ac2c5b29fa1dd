// The dialog procedure type that modal requests carry to the dialog runner.
#pragma once

#include <cstdint>

struct DlgWindow;  // a dialog on screen, owned by the dialog runner
using DlgProcedure = intptr_t (*)(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);

// The procedure of dialogs that only show text and end with the id of the button pressed.
intptr_t DlgAcknowledgeProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
