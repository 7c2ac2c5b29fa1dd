// Scripted input for tests: timed keyboard, mouse and focus events fed through the same path as the SDL events,
// on the headless clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ScriptedInputEvent {
  enum class Kind : uint8_t { Key, Motion, Button, Focus };
  Kind kind = Kind::Key;
  uint32_t atMs = 0;
  int32_t a = 0;  // scan code, dx, button, focused
  int32_t b = 0;  // down, dy
};

ScriptedInputEvent ScriptedKey(uint32_t atMs, uint8_t scanCode, bool down);
ScriptedInputEvent ScriptedMotion(uint32_t atMs, int32_t dx, int32_t dy);
ScriptedInputEvent ScriptedButton(uint32_t atMs, uint32_t button, bool down);
ScriptedInputEvent ScriptedFocus(uint32_t atMs, bool focused);

struct ScriptedInputState {
  std::vector<ScriptedInputEvent> queue;  // in time order
  size_t next = 0;
};
extern ScriptedInputState ScriptedInput;

void ScriptedInputReset();
// Appends events; each must be no earlier than the one before.
void ScriptedInputQueue(const std::vector<ScriptedInputEvent>& events);
// Feeds every queued event due by untilMs, the clock moved to each event's time, then leaves the clock at untilMs.
void ScriptedInputRunTo(uint32_t untilMs);
