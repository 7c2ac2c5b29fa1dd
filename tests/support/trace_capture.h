// Collects the texts sent to DebugTrace while it lives.
#pragma once

#include "physics/trace.h"

#include <algorithm>
#include <string>
#include <vector>

// Installs a trace sink that appends every text to a list. The sink holds this object's address,
// so the destructor removes it and copying is disabled.
class TraceCapture {
 public:
  TraceCapture() {
    DebugTraceSetSink([this](int, const std::string& text) { texts.push_back(text); });
  }
  ~TraceCapture() { DebugTraceSetSink(nullptr); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // Looks inside one text at a time: a fragment spread over two is not found.
  bool Contains(const std::string& fragment) const {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
  }

  std::vector<std::string> texts;
};
