// Notebook records of graphs and plots: the graph records ~G ~Z, the plot records ~L ~D ~O ~S ~F
// ~X ~Y ~R and the cache records ~g, written through TextMsg and read through Interp1EscapeMsg.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/interaction/selection.h"

// Registers the writers and readers of every graph record; called once by InstallGraphs.
void InstallGraphRecords();

// ---- Shared by the record files ----

// A colour field: a packed 0x00RRGGBB (flags in the top byte are dropped); "?" gives question.
int32_t GetColorField(int64_t low, int64_t high, int32_t question);
// A real field ("%g"); anything else, or a value not finite, is 13136.
double GetRealField();
// The container a statement read at the entry goes into (null when none).
Obj** ContainerAtEntry(const Sel* entry);
// Sets pop-up k of a plot to the menu's entry with this stored value (item 1 when none has it).
void SetPlotPopupValue(Obj** plot, int k, int menu, int32_t value);
// Colour pop-up k set to the menu-210 entry of that colour, or to item 19 when none has it; the
// colour beside it is the one given either way.
void UnpackColorPopup(Obj** plot, int k, int32_t colour);

// The writers and readers, one set per file.
void txGraph(Obj** graph);
void txG3D(Obj** graph);
void rdGraph(Sel* entry);
void rdG3D(Sel* entry);
void txPlot(Obj** plot);
void rdPlot(unsigned char type, Sel* entry);
void txGraphicCache(Obj** plot);
void rdGraphicCache(Sel* entry);
