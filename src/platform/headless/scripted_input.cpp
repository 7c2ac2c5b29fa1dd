/*
 * Builds timed input events, queues them and plays them into the input layer's feed functions. The
 * queue is not trimmed as it plays; next marks the first event not yet fed, so a later run resumes
 * there.
 */
#include "platform/headless/scripted_input.h"

#include "platform/headless/fake_time.h"
#include "platform/input_feed.h"

ScriptedInputState ScriptedInput;

ScriptedInputEvent ScriptedKey(uint32_t atMs, uint8_t scanCode, bool down) {
  return {ScriptedInputEvent::Kind::Key, atMs, scanCode, down ? 1 : 0};
}
ScriptedInputEvent ScriptedMotion(uint32_t atMs, int32_t dx, int32_t dy) {
  return {ScriptedInputEvent::Kind::Motion, atMs, dx, dy};
}
ScriptedInputEvent ScriptedButton(uint32_t atMs, uint32_t button, bool down) {
  return {ScriptedInputEvent::Kind::Button, atMs, static_cast<int32_t>(button), down ? 1 : 0};
}
ScriptedInputEvent ScriptedFocus(uint32_t atMs, bool focused) {
  return {ScriptedInputEvent::Kind::Focus, atMs, focused ? 1 : 0, 0};
}

void ScriptedInputReset() { ScriptedInput = {}; }

void ScriptedInputQueue(const std::vector<ScriptedInputEvent>& events) {
  ScriptedInput.queue.insert(ScriptedInput.queue.end(), events.begin(), events.end());
}

void ScriptedInputRunTo(uint32_t untilMs) {
  auto& q = ScriptedInput.queue;
  // Stops at the first event still in the future, which is why the queue must be in time order.
  // With events at 10, 20 and 30, a run to 20 feeds two and leaves next at 2.
  while (ScriptedInput.next < q.size() && q[ScriptedInput.next].atMs <= untilMs) {
    const ScriptedInputEvent& e = q[ScriptedInput.next++];
    // Set before feeding, as the layer reads this clock itself when a device is acquired or read.
    FakeTimeSetMs(e.atMs);
    switch (e.kind) {
      case ScriptedInputEvent::Kind::Key:
        InputFeedKey(static_cast<uint8_t>(e.a), e.b != 0, e.atMs);
        break;
      case ScriptedInputEvent::Kind::Motion:
        InputFeedMouseMotion(e.a, e.b, e.atMs);
        break;
      case ScriptedInputEvent::Kind::Button:
        InputFeedMouseButton(static_cast<uint32_t>(e.a), e.b != 0, e.atMs);
        break;
      case ScriptedInputEvent::Kind::Focus:
        InputFeedFocus(e.a != 0);
        break;
    }
  }
  FakeTimeSetMs(untilMs);
}
