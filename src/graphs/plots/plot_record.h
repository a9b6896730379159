// Plot statements inside graphs: their slot counts, pop-ups, colours and sentence line starts.
//
// Every plot keeps its cache handle in raw slot 0 and its operands from slot 1; after the counted
// slots come its pop-ups, the colours kept beside its colour pop-ups, and the line starts of its
// one or two sentences, in that order and the same for every kind.
#pragma once

#include "display/statements/sentences.h"
#include "foundation/objects/obj.h"
#include "foundation/objects/popup_record.h"
#include "graphics/ports/colors.h"

constexpr int kMaxPlotPopups = 5;
constexpr int kColorMenu = 210;

struct PlotFields {
  popm popups[kMaxPlotPopups];
  oColor colours[kMaxPlotPopups];  // beside colour pop-up k, at k - 1
  LineStart lines[2][kSentenceMaxLines];
};

// Slot count and pop-up count of a plot kind ('L', 'D', 'O', 'S', 'F', 'Y', 'R', 'X'); 0 for
// anything else.
int PlotSlotCount(unsigned char type);
int PlotPopupCount(unsigned char type);
bool IsPlot(Obj** h);
// A new plot record of the kind with empty slots and cleared fields.
Obj** NewPlotRecord(unsigned char type);
// A surface or contour record ('D', 'O') over vector, its two ranges and expression (all owned),
// with a sheet of (2^r + 1) x (2^r + 1) cells, r held to 0 .. 10.
Obj** NewSheetPlot(unsigned char type, Obj** vector, Obj** range1, Obj** range2, Obj** expr, int r);
// The fields after the slots; null when h is no plot or its record has no room for them.
PlotFields* PlotFieldsOf(Obj** h);
// Pop-up k (from 1) of a plot, null when it has none.
popm* PlotPopupOf(Obj** plot, int k);
// The colour beside colour pop-up k, null when pop-up k is not a colour pop-up.
oColor* PlotColorOf(Obj** plot, int k);
// The line colour: the colour beside a plot's first colour pop-up (a record without one keeps it
// after the pop-ups' colours); null when h is no plot.
oColor* PlotLineColorOf(Obj** plot);
// The line colour, and the colour pop-up of kinds that have one, from the preferences.
void SetDefaultPlotColor(Obj** plot);
// Sets pop-up k to an item of its menu (a colour pop-up also sets its colour).
void InitPlotPopup(Obj** plot, int k, int menu, int item);
// The graph holding a plot, null when none.
Obj** GraphOfPlot(Obj** plot);
