// The numeric commands' service record and the checked calls through it.
#include "numeric/command_hooks.h"

#include "foundation/declaration_services.h"
#include "foundation/errors.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "numeric/numeric_commands.h"

oNumericCommandServices gNumericCommandServices;

namespace {

template <class Hook>
Hook Needed(Hook hook) {
  if (!hook) oError(kErrCommandNotAvailable);
  return hook;
}

}  // namespace

bool ReadTableValues(Obj** table, double* step, bool* isComplex, std::vector<cx>* values) {
  return Needed(gNumericCommandServices.ReadTable)(table, step, isComplex, values);
}

Obj** MakeTable(double start, double step, const std::vector<cx>& values, bool isComplex) {
  return Needed(gNumericCommandServices.NewTable)(start, step, values, isComplex);
}

Obj** NearestGraph() { return Needed(gNumericCommandServices.GetNearestGraph)(); }

void GraphLimits(Obj** graph, double* vmin, double* vmax) {
  Needed(gNumericCommandServices.SetLimits)(graph, vmin, vmax);
}

void PlaceAfter(Obj** s, Obj** anchor, bool deeper) {
  const short error = oCatchError([&] {
    if (deeper) InsertGraphProp(s, anchor);
    else InsertProp(s, anchor);
  });
  if (error) {
    DisposeObjSilently(s);
    oError(error);
  }
  if (gNotebookServices.LiteDeSize) gNotebookServices.LiteDeSize(s);
}
