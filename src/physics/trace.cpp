/*
 * Formats each trace text and passes it to the installed sink, or returns before formatting when
 * there is none.
 */
#include "physics/trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
// Traces come from both threads; the sink is only ever installed by tests.
std::mutex sinkMutex;
TraceSink sink;
}  // namespace

void DebugTraceSetSink(TraceSink newSink) {
  std::lock_guard lock(sinkMutex);
  sink = std::move(newSink);
}

// The sink runs with the mutex held, so it must not call DebugTrace or DebugTraceSetSink itself.
void DebugTrace(int level, const char* format, ...) {
  std::lock_guard lock(sinkMutex);
  if (!sink) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // This pass only measures; it uses up its argument list, hence the copy.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);
  sink(level, text);
}
