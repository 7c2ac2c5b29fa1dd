// The program's string table: texts by number.
#pragma once

#include <cstdint>

// The text of a string id; "" for an id the table does not hold.
const char* ResLoadString(uint32_t id);
