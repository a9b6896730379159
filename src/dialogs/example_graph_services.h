// What the guided examples need of graphs beyond the new-graph command: the graph it made last,
// its details panel, a plot's colour and prepared curve plots. InstallDialogs fills it from the
// graphs layer; tests put stand-ins in. An empty slot raises kErrNotAvailable (oCallService) when a step needs it.
#pragma once

#include <cstdint>

struct Obj;

struct oExampleGraphServices {
  // The graph that the last new-graph command made (null when none).
  // Filled by InstallDialogs (dialogs/install.cpp).
  Obj** (*TheNewGraph)() = nullptr;
  // Sets the graph's details-panel flag.
  // Filled by InstallDialogs (dialogs/install.cpp).
  void (*ShowGraphDetails)(Obj** graph) = nullptr;
  // Sets a plot's colour pop-up (menu 210) to the packed colour and its line colour with it.
  // Filled by InstallDialogs (dialogs/install.cpp).
  void (*SetPlotColor)(Obj** plot, int32_t rgb) = nullptr;
  // A new curve plot of a point (a vector) over a range (var = lo .. hi) at a resolution
  // exponent; both taken over.
  // Filled by InstallDialogs (dialogs/install.cpp).
  Obj** (*NewCurvePlot)(Obj** vector, Obj** range, int resolution) = nullptr;
};

extern oExampleGraphServices gExampleGraphServices;
