// The spinning graph, its idle step and the stopping of graph motion.
#include "graphs/mouse/graph_spin.h"

#include "foundation/objects/tree.h"
#include "graphs/animation/background_render.h"
#include "graphs/mouse/graph_rotate.h"
#include "notebook/file/notebook.h"

Obj** gRotatingGraph = nullptr;
oPoint gRotatingVelocity{0, 0};

bool SpinsIn(Notebook* nb) {
  if (!gRotatingGraph || !nb || GetObjNotebook(gRotatingGraph) != nb) return false;
  if (StillInTree(nb->mainTheory, gRotatingGraph)) return true;
  StopSpinning();
  return false;
}

void KeepRotating() {
  if (gRotatingGraph) RotateAgain(gRotatingGraph);
}

void StopSpinning() { gRotatingGraph = nullptr; }
