// The numeric commands' service record and the checked calls through it.
#include "numeric/commands/command_hooks.h"

#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "numeric/numeric_command_services.h"
#include "numeric/commands/numeric_commands.h"

oNumericCommandServices gNumericCommandServices;

bool ReadTableValues(Obj** table, double* step, bool* isComplex, std::vector<cx>* values) {
  return oCallService(gNumericCommandServices.ReadTable, table, step, isComplex, values);
}

Obj** MakeTable(double start, double step, const std::vector<cx>& values, bool isComplex) {
  return oCallService(gNumericCommandServices.NewTable, start, step, values, isComplex);
}

Obj** NearestGraph() { return oCallService(gNumericCommandServices.GetNearestGraph); }

void GraphLimits(Obj** graph, double* vmin, double* vmax) {
  oCallService(gNumericCommandServices.SetLimits, graph, vmin, vmax);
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
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(s);
}
