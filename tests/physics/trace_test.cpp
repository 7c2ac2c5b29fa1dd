/*
 * Calls the trace with no sink installed, then through a capture, which must receive one text with
 * the number formatted in.
 */
#include "physics/trace.h"

#include "support/trace_capture.h"

#include <gtest/gtest.h>

TEST(DebugTrace, DoesNothingWithoutASink) { DebugTrace(1, "nobody hears %d", 1); }

TEST(DebugTrace, FormatsForAnInstalledSink) {
  TraceCapture capture;
  DebugTrace(2, "loopLimit being increased, new value = %d", 40);
  ASSERT_EQ(capture.texts.size(), 1u);
  EXPECT_EQ(capture.texts[0], "loopLimit being increased, new value = 40");
}
