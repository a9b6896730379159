// The room the labels of the graph being drawn have taken, so that no label covers another: a
// tick number that would fall on an earlier label is left out, an axis name moves off it.
#pragma once

#include <vector>

#include "foundation/objects/zone.h"

// While it stands, the labels drawn are noted; outside one nothing is noted or refused.
class LabelRoomScope {
 public:
  LabelRoomScope();
  ~LabelRoomScope();
  LabelRoomScope(const LabelRoomScope&) = delete;
  LabelRoomScope& operator=(const LabelRoomScope&) = delete;

 private:
  std::vector<oZone> taken_;
  std::vector<oZone>* outer_;
};

// Whether zone meets a label noted in the standing scope.
bool LabelRoomTaken(const oZone& zone);
// Notes zone as a label's in the standing scope.
void TakeLabelRoom(const oZone& zone);
