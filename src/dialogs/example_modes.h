// The modes a guided example or a tip switches while it runs, and puts back however it ends.
#pragma once

#include <cstdint>

struct Prefs;

struct ExampleSwitches {
  int8_t autoSimplify = -1;  // 0 off, 1 on, -1 left alone
  bool casingOff = false;    // case splitting off
  bool computing = false;    // the active notebook computes automatically (its preference byte)
};

// Switches the modes on construction; restore() (or the destructor, on a stop, an error or an
// abort) puts back auto-simplify, case splitting and the notebook's automatic-computing byte.
class ExampleModes {
 public:
  explicit ExampleModes(ExampleSwitches switches);
  ~ExampleModes() { restore(); }
  ExampleModes(const ExampleModes&) = delete;
  ExampleModes& operator=(const ExampleModes&) = delete;
  // Puts every mode back once; later calls do nothing.
  void restore();

 private:
  bool armed_ = true;
  uint8_t simplify_, casing_;
  Prefs* prefs_ = nullptr;  // the notebook whose preference was switched, null when none was
  uint8_t computing_ = 0;
};

// Refreshes the notebook's display after an example's change; does nothing before the display
// has its Clarify.
void ClarifyNotebook();
