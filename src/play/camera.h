// Stored camera views: the momentary user view and the adversary shooting view, kept in "User Views".
#pragma once

#include "physics/vec.h"

struct CamView {
  Vec3 lookAt, right, up, view, position;
  double centreX = 0.5, centreY = 0.5;  // projection centre as fractions of the viewport
};

struct CamRelView {
  Vec3 lookAt, negRight, negUp, negView;  // the camera axes negated
  double distance = 0.0;                  // camera to look-at
  double centreX = 0.5, centreY = 0.5;
};

struct CamState {
  CamView userView;
  CamRelView adversaryView;
  bool autoDistance = false;  // the camera sets its distance by itself
};
extern CamState Cam;

// The built-in views, as at program start.
CamView CamBuiltInUserView();
CamRelView CamBuiltInAdversaryView();
// The overhead preset, shown while X is held and while a decision dialog is open: the view the momentary user view
// starts as.
inline CamView CamOverheadPreset() { return CamBuiltInUserView(); }
