// Calls through a service slot: a pointer a higher layer fills at start-up, raising 13373 when empty.
#pragma once

#include <utility>

#include "foundation/objects/errors.h"

// Raises kErrNotAvailable unless slot is filled; for callers that must refuse before starting work.
template <class Slot>
void oRequireService(Slot* slot) {
  if (!slot) oError(kErrNotAvailable);
}

// Calls slot with args; an empty slot raises kErrNotAvailable.
template <class Slot, class... Args>
decltype(auto) oCallService(Slot* slot, Args&&... args) {
  oRequireService(slot);
  return slot(std::forward<Args>(args)...);
}
