// What the display's preference commands and self-test scripts need of graphs as a whole: their
// images dropped or made out of date, and the graph commands by name (graphs layer).
#pragma once

class Notebook;
struct Obj;

struct oGraphDisplayServices {
  // Drops the cached image and animation frames of every graph of nb and repaints its views
  // (null: there are no graph images to drop).
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*DeDrawAllGraphs)(Notebook* nb) = nullptr;
  // Makes every graph under theory out of date: images, contingencies and plot caches (null:
  // nothing to do).
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*DeQualifyAllGraphs)(Obj** theory) = nullptr;
  // The graph command a script names: a kind of new graph ("Linear": major 2 and its kind code)
  // or an addition ("AddLine": its major, minor 0); false for a name of neither (empty: 13373).
  // Filled by InstallGraphs (graphs/install.cpp).
  bool (*GraphCommandNamed)(const char* name, int* major, int* minor) = nullptr;
  // Whether Stop Animation has an animation to stop (null: none).
  // Filled by InstallGraphs with AnimationToStop (graphs/animation/graph_animation.cpp).
  bool (*AnimationToStop)() = nullptr;
};

extern oGraphDisplayServices gGraphDisplay;
