// The labels drawn so far in one graph.
#include "graphs/graph/label_room.h"

namespace {

// Points at the list of the innermost scope; each scope keeps the previous pointer in outer_ and
// restores it on destruction, so scopes must close in reverse order.
std::vector<oZone>* gTaken = nullptr;

bool Meet(const oZone& a, const oZone& b) {
  // Strict comparisons let zones touch: right 10 against left 10 is no meeting.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

LabelRoomScope::LabelRoomScope() : outer_(gTaken) { gTaken = &taken_; }
LabelRoomScope::~LabelRoomScope() { gTaken = outer_; }

bool LabelRoomTaken(const oZone& zone) {
  if (!gTaken) return false;
  for (const oZone& z : *gTaken)
    if (Meet(zone, z)) return true;
  return false;
}

void TakeLabelRoom(const oZone& zone) {
  if (gTaken && zone.left < zone.right && zone.top < zone.bottom) gTaken->push_back(zone);
}
