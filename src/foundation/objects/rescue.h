// Writing notebooks for the lifeboat: the quit after a fatal assertion, and the texts kept for it.
#pragma once

// An internal fault while a notebook is written for the lifeboat: that notebook (or statement)
// is not written.
constexpr short kErrFaultWhileRescuing = 13470;

// While one is alive, a notebook (or one statement of it) is written for the lifeboat: errors
// travel to their frames again (the quit reports them and goes on with the next notebook, and an
// unfinished file is taken away), and an internal fault raises 13470 instead of ending the program:
// the writer only reads the notebook, so nothing is left half-changed.
class oRescueScope {
 public:
  oRescueScope();
  ~oRescueScope();
  oRescueScope(const oRescueScope&) = delete;
  oRescueScope& operator=(const oRescueScope&) = delete;

 private:
  bool saved_;
};
