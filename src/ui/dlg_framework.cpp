#include "ui/dlg_framework.h"

// Stand-in until the dialog framework exists: answers every message with 0.
intptr_t DlgAcknowledgeProc(DlgWindow*, uint32_t, uintptr_t, intptr_t) { return 0; }
