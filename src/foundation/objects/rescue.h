// The lifeboat quit after a fatal assertion, writing the open notebooks one by one.
#pragma once

// A second internal fault while a lifeboat quit writes one notebook: that notebook is not saved.
constexpr short kErrFaultWhileRescuing = 13470;

// While one is alive, the lifeboat quit that follows a fatal assertion writes one notebook: errors
// travel to their frames again (the quit reports them and goes on with the next notebook, and an
// unfinished file is taken away), and a second internal fault raises 13470 instead of ending the
// program at once.
class oRescueScope {
 public:
  oRescueScope();
  ~oRescueScope();
  oRescueScope(const oRescueScope&) = delete;
  oRescueScope& operator=(const oRescueScope&) = delete;

 private:
  bool saved_;
};
