// The pause between the steps of a guided example: a little over two seconds on the monotonic
// clock, ended at once by a key or a click.
#pragma once

// What DoWait reads; tests replace it (a clock that jumps makes every pause end at once).
struct WaitClock {
  long (*ticks)();      // 1/60 s from a monotonic clock
  bool (*userActed)();  // a key or click waits (it is used up); may raise 13091 for an abort key
  void (*breathe)();    // lets the window system run
};
extern WaitClock gWaitClock;

// Pauses until the clock's whole second is more than two seconds past the one it started in (so
// more than two and at most three seconds), or until the user acts.
void DoWait();
