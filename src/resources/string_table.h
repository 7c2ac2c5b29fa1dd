// The program's string table: texts by string id.
#pragma once

#include <cstdint>
#include <string_view>

// The text of a string id; empty when the table has none.
std::string_view ResLoadString(uint32_t id);
