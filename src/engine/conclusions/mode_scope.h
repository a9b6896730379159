// A scope that sets one of the automatic mode bytes and restores it on leaving, also on an error;
// and full simplification whatever the auto-simplify mode.
#pragma once

#include <cstdint>

#include "engine/conclusions/modes.h"
#include "engine/simplify/simplify.h"

class ModeScope {
 public:
  ModeScope(uint8_t& mode, uint8_t value) : mode_(mode), saved_(mode) { mode = value; }
  ~ModeScope() { mode_ = saved_; }
  ModeScope(const ModeScope&) = delete;
  ModeScope& operator=(const ModeScope&) = delete;

 private:
  uint8_t& mode_;
  uint8_t saved_;
};

// Passes of the simplifier until nothing changes (at most the auto-simplify limit); e consumed.
inline Obj** SimplifyFully(Obj** e) {
  ModeScope on(AutoSimplifyMode, 1);
  return DoAutoSimplify(e);
}
