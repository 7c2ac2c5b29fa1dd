// The computer players' profiles. Nothing in this system fills the roster.
#pragma once

#include <cstdint>

struct CORosterState {
  uint32_t count = 0;
};
extern CORosterState CORoster;
