// The diagnostic trace sink. Every diagnostic text of the program goes here; in the game it goes nowhere.
#pragma once

#include <functional>
#include <string>

void DebugTrace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Tests (and a diagnostic build) may install a sink that receives each formatted text; nullptr removes it.
using TraceSink = std::function<void(int level, const std::string& text)>;
void DebugTraceSetSink(TraceSink sink);
