#include "render/view.h"

ViewStateRecord ViewState;

void ViewSetupViewportFull(const ViewRect&) {}
