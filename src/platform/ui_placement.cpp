/*
 * Copies the window placement in and out under one mutex, so a reader on another thread gets a
 * whole rectangle.
 */
#include <mutex>

#include "platform/ui_frame.h"

namespace {
std::mutex PlacementLock;
UiPlacement Placement;
}  // namespace

UiPlacement UiWindowPlacement() {
  std::lock_guard<std::mutex> guard(PlacementLock);
  return Placement;
}

void UiSetWindowPlacement(const UiPlacement& placement) {
  std::lock_guard<std::mutex> guard(PlacementLock);
  Placement = placement;
}
