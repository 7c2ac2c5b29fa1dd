// Session settings for tests: the loopback address and a pair of ports of the test's own.
#pragma once

#include "platform/net_session.h"

#include <random>

inline NetConfig LoopbackConfig() {
  static std::mt19937 pick(std::random_device{}());
  NetConfig config;
  config.queryAddress = kNetLoopbackAddress;
  config.queryPort = uint16_t(20000 + pick() % 20000 * 2);
  config.gamePort = uint16_t(config.queryPort + 1);
  config.connectTimeoutMs = 1500;
  config.peerTimeoutMs = 1000;
  return config;
}
