#include "play/input_dispatch.h"

InputDispatchState InputDispatch;

int KeyPostCommand(int id) {
  InputDispatch.postedCommands.push_back(id);
  return 1;
}
