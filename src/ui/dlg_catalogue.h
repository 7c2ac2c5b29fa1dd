// Which procedure runs each dialog template.
#pragma once

#include "platform/dialog.h"

#include <cstdint>

// The procedure of a template; the acknowledge procedure for the message dialogs and any template not listed.
DlgProcedure DlgProcedureFor(uint16_t templateId);
