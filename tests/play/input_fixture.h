// Play input on the scripted source: every module's state fresh, the headless clock at a known time.
#pragma once

#include "play/di_devices.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/mouse.h"
#include "platform/headless/fake_time.h"
#include "platform/headless/scripted_input.h"
#include "platform/input_feed.h"
#include "platform/time.h"

#include <gtest/gtest.h>

class PlayInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputFeedReset();
    ScriptedInputReset();
    DIDevices = {};
    Keyboard = {};
    Mouse = {};
    MouseDelta = {};
    KeyMapInit();
    FakeTimeSetMs(kStartMs);
  }
  void TearDown() override { InputFeedReset(); }

 public:
  static constexpr uint32_t kStartMs = 10000;
};
