// What the graph commands of the multi-step family need from the graph layer, as hooks.
//
// The engine grabs the statements (steps 32 to 35) and checks the selection; building the graph
// (plots, axes, window values, moving the grabbed statements under it) belongs to the graph layer,
// which fills this record at start-up. A command whose hook is not filled raises 13373 before it
// changes anything.
#pragma once

#include <cstdint>

struct Obj;

struct oGraphCommandServices {
  // Increases the active notebook's grab counter and returns its new value (null: a counter of
  // the engine's own).
  // Filled by InstallGraphCommands with NextGrabCount (graphs/new_graph/graph_commands.cpp).
  int32_t (*NextGrabCount)() = nullptr;
  // A graph marking where y_k (statement g1) and y_(k+1) (g2) of the variable x meet.
  // Filled by InstallGraphCommands with IntersectionGraph (graphs/new_graph/graph_commands.cpp).
  void (*IntersectionGraph)(Obj** g1, Obj** g2, Obj** x, int32_t k) = nullptr;
  // A graph marking where the inequality GrabExp_k (statement grab) holds on the x axis.
  // Filled by InstallGraphCommands with InequalityGraph1D (graphs/new_graph/graph_commands.cpp).
  void (*InequalityGraph1D)(Obj** grab, Obj** x, int32_t k) = nullptr;
  // A graph shading where GrabExp_k holds in the (x, y) plane.
  // Filled by InstallGraphCommands with InequalityGraph2D (graphs/new_graph/graph_commands.cpp).
  void (*InequalityGraph2D)(Obj** grab, Obj** x, Obj** y, int32_t k) = nullptr;
  // A graph hatching where GrabExp_k (grab1) and GrabExp_(k+1) (grab2) hold in the (x, y) plane.
  // Filled by InstallGraphCommands with DoubleInequalityGraph (graphs/new_graph/graph_commands.cpp).
  void (*DoubleInequalityGraph)(Obj** grab1, Obj** grab2, Obj** x, Obj** y, int32_t k) = nullptr;
};

extern oGraphCommandServices gGraphCommandServices;
